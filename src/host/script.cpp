/*
 * Reads a replay script and turns it into typed commands, checking every line before anything is
 * played. loadScript reads the file up to a size limit, parseScript cuts it into lines and keeps
 * the rules between lines, and parseLine turns one line into one command. The helpers throw
 * LineError on a bad word; parseScript catches it and adds the file and line number. The first bad
 * line ends the parse, so the caller gets a whole Script or one error. needsLaunch serves both the
 * parser and the runner, so they agree on which line starts the game.
 */
#include "host/script.h"

#include "engine/number_text.h"
#include "engine/text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// Far longer than any soak run, small enough that the frame count stays an int.
constexpr double kMaxSeconds = 1e6;
// Far larger than any script written or recorded (a soak run's is a few MB).
constexpr off_t kMaxScriptBytes = 64 << 20;

// Carries the message alone, since the helpers do not know their line number. Call them only below
// the try block in parseScript, which turns it into a ParseError.
struct LineError {
    std::string message;
};

// The white space words are split by: the C locale's, \v and \f included.
constexpr const char* kSpace = " \t\v\f\r";

std::string q(const std::string& token) {
    return engine::quoteToken(token);
}

// Runs of white space count as one break, so there are no empty words, and a blank string gives an
// empty list, which is how parseScript spots lines to skip.
std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// NaN and infinity are refused here because the range checks of the callers would let NaN through:
// it is neither below nor above any limit.
double number(const std::string& word) {
    double v = 0;
    if (!engine::parseDecimal(word, v) || !std::isfinite(v)) throw LineError{"bad number " + q(word)};
    return v;
}

// Checked before narrowing: up to 1e7 a float still holds every whole number. Negative values
// pass, as a touch may lie off the screen.
float coordinate(const std::string& word) {
    double v = number(word);
    if (std::fabs(v) > 1e7) throw LineError{"coordinate " + q(word) + " is out of range"};
    return static_cast<float>(v);
}

int framesOf(const std::string& word) {
    double s = number(word);
    if (s < 0) throw LineError{"a duration cannot be negative: " + q(word)};
    if (s > kMaxSeconds) throw LineError{"a duration of at most 1000000 seconds, not " + q(word)};
    return static_cast<int>(std::llround(s * 60));
}

// Accepts decimal digits with an optional minus, and nothing after them: "+5" and "1.5" fail, and
// so does 2147483648, which is past the int range.
int integer(const std::string& word) {
    int v = 0;
    auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (err != std::errc() || end != word.data() + word.size()) throw LineError{"bad integer " + q(word)};
    return v;
}

// The first word is the command itself and is not counted. parseLine calls this before it reads
// w[1] and beyond, so it is also what keeps those reads inside the list.
void expectArgs(const std::vector<std::string>& w, size_t n, const char* what) {
    if (w.size() - 1 != n)
        throw LineError{q(w[0]) + " takes " + what + ", got " + std::to_string(w.size() - 1) +
                        (w.size() == 2 ? " argument" : " arguments")};
}

// Braces evaluate from left to right, so with two bad words the message names x.
Point point(const std::string& x, const std::string& y) {
    return {coordinate(x), coordinate(y)};
}

// The hour may have one or two digits, the minute needs two: "9:05" passes, "9:5" and "24:00" do
// not.
cmd::Clock clockTime(const std::string& word) {
    auto colon = word.find(':');
    auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 2 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (colon != std::string::npos) {
        std::string h = word.substr(0, colon), m = word.substr(colon + 1);
        if (digits(h) && digits(m) && m.size() == 2) {
            // stoi cannot throw here, since both strings are one or two digits by now.
            int hours = std::stoi(h), minutes = std::stoi(m);
            if (hours < 24 && minutes < 60) return {hours, minutes};
        }
    }
    throw LineError{"bad clock time " + q(word) + " (HH:MM, 00:00 to 23:59)"};
}

// The name becomes part of a file path in the runner, so '/' is not among the allowed characters
// and the shot stays in its folder.
bool isShotName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." &&
           s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") ==
               std::string::npos;
}

// `java NAME TEXT`: TEXT is the raw rest of the line after one space, so it may hold spaces or '#'.
cmd::JavaAnswer javaAnswer(const std::string& line) {
    // The caller has already found "java" as the first word, so there is a first character and
    // four more to skip. In "  java bannerHeight 90" the word starts at 2 and the name at 7.
    size_t start = line.find_first_not_of(kSpace);
    size_t nameStart = line.find_first_not_of(kSpace, start + 4);
    if (nameStart == std::string::npos) throw LineError{"'java' takes a query name and its answer"};
    size_t nameEnd = line.find_first_of(kSpace, nameStart);
    std::string name = line.substr(nameStart, nameEnd == std::string::npos ? nameEnd : nameEnd - nameStart);
    bool known = false;
    // This `q` hides the quoting helper only inside the loop; the message below calls the helper
    // again.
    for (const char* q : kJavaQueries)
        known = known || name == q;
    if (!known)
        throw LineError{"unknown Java query " + q(name) +
                        " (isIconLoaded, isLoadinterstitialAd or bannerHeight)"};
    // Drops exactly one separator, so further spaces belong to the answer: two spaces before 90
    // give " 90". No text at all is an empty answer, not an error.
    std::string text = nameEnd == std::string::npos ? "" : line.substr(nameEnd + 1);
    return {name, text};
}

// `tap-node [TYPE] [KEY=VALUE ...]`: at least one filter, each field at most once, a tag a whole number.
cmd::TapNode tapNode(const std::vector<std::string>& w) {
    cmd::TapNode t;
    // A bare `tap-node` would match every visible node, so at least one filter is required.
    if (w.size() == 1)
        throw LineError{"'tap-node' takes a type and/or KEY=VALUE filters (type, class, name, tag, texture, "
                        "text)"};
    for (size_t i = 1; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        // A bare word is short for type=, and only in first place: `tap-node Button tag=3` means
        // type=Button and tag=3.
        if (eq == std::string::npos && i > 1)
            throw LineError{"only the first word of 'tap-node' may be a bare type, not " + q(w[i])};
        // Cuts at the first '=', so a value may contain more of them: text=a=b looks for "a=b". A
        // value cannot contain a space or '#', because the line was already split and cut at
        // those.
        cmd::NodeFilter f = eq == std::string::npos
                                ? cmd::NodeFilter{"type", w[i]}
                                : cmd::NodeFilter{w[i].substr(0, eq), w[i].substr(eq + 1)};
        bool known = false;
        for (const char* k : kNodeFilterKeys)
            known = known || f.key == k;
        if (!known)
            throw LineError{"unknown node field " + q(f.key) + " (type, class, name, tag, texture or text)"};
        if (f.value.empty()) throw LineError{"the node field " + q(f.key) + " needs a value"};
        // Called only for its check, which throws on a bad number; the value stays text and the
        // runner compares it as a number later.
        if (f.key == "tag") integer(f.value);
        // A bare type counts too, so `tap-node Button type=Label` is refused.
        for (const auto& before : t.filters)
            if (before.key == f.key) throw LineError{"the node field " + q(f.key) + " is given twice"};
        // Rebuilds the arguments with single spaces, for the runner's message when the tap finds
        // no node or several.
        t.text += (t.text.empty() ? "" : " ") + w[i];
        t.filters.push_back(std::move(f));
    }
    return t;
}

// Needs at least one word before any '#', since w[0] is read unchecked; parseScript skips the
// lines that have none. It sees one line only, so rules about order belong in parseScript.
Command parseLine(const std::string& line) {
    // The comment starts at the first '#', even inside a word: `shot a#b` takes the shot "a". Only
    // `java` gets the uncut line.
    std::string code = line.substr(0, line.find('#'));
    auto w = splitWords(code);
    const std::string& c = w[0];
    if (c == "wait") {
        expectArgs(w, 1, "1 argument (seconds)");
        return cmd::Wait{framesOf(w[1])};
    }
    if (c == "frame") {
        // With more than two words this call is certain to throw; it is made for its message.
        if (w.size() > 2) expectArgs(w, 1, "at most 1 argument (frames)");
        int n = w.size() == 2 ? integer(w[1]) : 1;
        // Has the same limit as a wait, 60000000 frames. The message may read w[1], because the
        // default of 1 never gets here.
        if (n < 0 || n > kMaxSeconds * 60) throw LineError{"a frame count of 0 or more, not " + q(w[1])};
        return cmd::Frame{n};
    }
    if (c == "down" || c == "move" || c == "up" || c == "tap") {
        expectArgs(w, 2, "2 arguments (x y)");
        Point p = point(w[1], w[2]);
        if (c == "down") return cmd::Down{p};
        if (c == "move") return cmd::Move{p};
        if (c == "up") return cmd::Up{p};
        return cmd::Tap{p};
    }
    if (c == "tap-node") return tapNode(w);
    if (c == "drag") {
        expectArgs(w, 5, "5 arguments (x1 y1 x2 y2 seconds)");
        return cmd::Drag{point(w[1], w[2]), point(w[3], w[4]), framesOf(w[5])};
    }
    if (c == "key") {
        expectArgs(w, 1, "1 argument (back)");
        if (w[1] != "back") throw LineError{"unknown key " + q(w[1]) + " (only 'back')"};
        return cmd::KeyBack{};
    }
    if (c == "java") return javaAnswer(line);
    if (c == "java-missing" || c == "java-present") {
        expectArgs(w, 1, "1 argument (a Java method name)");
        // Both commands share one type that differs in the flag. The method name is not checked
        // against a list, so a misspelt one is accepted.
        return cmd::JavaMissing{w[1], c == "java-missing"};
    }
    if (c == "reward") {
        expectArgs(w, 1, "1 argument (loaded, failed or earned)");
        if (w[1] == "loaded") return cmd::RewardCall{cmd::Reward::Loaded};
        if (w[1] == "failed") return cmd::RewardCall{cmd::Reward::Failed};
        if (w[1] == "earned") return cmd::RewardCall{cmd::Reward::Earned};
        throw LineError{"unknown reward " + q(w[1]) + " (loaded, failed or earned)"};
    }
    if (c == "store") {
        expectArgs(w, 3, "3 arguments (int|bool KEY VALUE)");
        // The settings file is JSON, whose strings are UTF-8, so a key with other bytes is stopped
        // here with its line number.
        if (!engine::validUtf8(w[2])) throw LineError{"the key " + q(w[2]) + " is not UTF-8 text"};
        if (w[1] == "int") return cmd::StoreInt{w[2], integer(w[3])};
        if (w[1] == "bool") {
            if (w[3] != "true" && w[3] != "false")
                throw LineError{"bad bool " + q(w[3]) + " (true or false)"};
            return cmd::StoreBool{w[2], w[3] == "true"};
        }
        throw LineError{"unknown store type " + q(w[1]) + " (int or bool)"};
    }
    if (c == "clock") {
        expectArgs(w, 1, "1 argument (HH:MM)");
        return clockTime(w[1]);
    }
    if (c == "shot") {
        expectArgs(w, 1, "1 argument (a name)");
        if (!isShotName(w[1])) throw LineError{"bad shot name " + q(w[1]) + " (letters, digits, _ - .)"};
        return cmd::Shot{w[1]};
    }
    if (c == "launch" || c == "background" || c == "foreground" || c == "dump") {
        expectArgs(w, 0, "no arguments");
        if (c == "launch") return cmd::Launch{};
        if (c == "background") return cmd::Background{};
        if (c == "foreground") return cmd::Foreground{};
        return cmd::Dump{};
    }
    throw LineError{"unknown command " + q(c)};
}

} // namespace

// Lists the commands that only prepare the surroundings. A new command counts as needing the game
// unless it is added here.
bool needsLaunch(const Command& c) {
    return !std::holds_alternative<cmd::JavaAnswer>(c) && !std::holds_alternative<cmd::JavaMissing>(c) &&
           !std::holds_alternative<cmd::StoreInt>(c) && !std::holds_alternative<cmd::StoreBool>(c) &&
           !std::holds_alternative<cmd::Clock>(c);
}

std::variant<Script, ParseError> parseScript(const std::string& text, const std::string& file) {
    Script script;
    script.file = file;
    int launchedAt = 0; // line of the command that launches the game, 0 = not yet
    // A byte-order mark some editors put before the first line is no part of it.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // A view into `text` that shrinks from the front, so cutting off a line copies only that line.
    std::string_view rest = text;
    if (rest.starts_with(kBom)) rest.remove_prefix(kBom.size());
    int n = 0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        // A last line without a newline takes all that is left, which ends the loop; a newline at
        // the very end adds no extra line.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // Counted before blank lines are skipped, so the numbers match those an editor shows.
        ++n;
        // Files with CRLF line ends leave this behind; without the cut it would become part of a
        // `java` answer, which is taken raw.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank by the rule the words are split by (any white space, \v and \f too), or only a comment.
        if (splitWords(line.substr(0, line.find('#'))).empty()) continue;
        try {
            Command c = parseLine(line);
            bool isStore =
                std::holds_alternative<cmd::StoreInt>(c) || std::holds_alternative<cmd::StoreBool>(c);
            if (isStore && launchedAt)
                throw LineError{"'store' after the game was launched (line " + std::to_string(launchedAt) +
                                ")"};
            if (std::holds_alternative<cmd::Launch>(c) && launchedAt)
                throw LineError{"'launch' but the game was already launched (line " +
                                std::to_string(launchedAt) + ")"};
            // Set only after the checks above, otherwise the first `launch` would be refused
            // because of itself.
            if (!launchedAt && needsLaunch(c)) launchedAt = n;
            script.lines.push_back({n, std::move(c)});
        } catch (const LineError& e) {
            return ParseError{file + ":" + std::to_string(n) + ": " + e.message};
        }
    }
    return script;
}

// Regular files and pipes are accepted; either can fail with one message for the path, before any
// line is parsed.
std::variant<Script, ParseError> loadScript(const std::string& path) {
    const ParseError unreadable{path + ": cannot read the script"};
    // The type before anything is read: a device such as /dev/zero never ends. A pipe is read as a
    // stream, up to the same size.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) return unreadable;
    // Refuses a large file without reading it. A pipe has no size to ask for, so for it the limit
    // is kept by the read loop.
    if (S_ISREG(st.st_mode) && st.st_size > kMaxScriptBytes) return ParseError{path + ": too large"};
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return unreadable;
    // Asked again of the open descriptor, because the path may have come to name something else
    // since the first look.
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        return unreadable;
    }
    std::string text;
    bool failed = false;
    // Stops once the text is past the limit, so it reads at most one buffer too much, even from an
    // endless pipe or a file that grows meanwhile. Exactly 64 MiB is still accepted.
    for (char buf[65536]; text.size() <= static_cast<size_t>(kMaxScriptBytes);) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; that is no error, so it tries again.
        if (n < 0 && errno == EINTR) continue;
        // An error and the end of the file both leave the loop; this tells them apart, so a
        // half-read script is not played.
        failed = n < 0;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (failed) return unreadable;
    if (text.size() > static_cast<size_t>(kMaxScriptBytes)) return ParseError{path + ": too large"};
    return parseScript(text, path);
}

} // namespace host
