/*
 * Turns the text of .cat files into a list of output files to make. Data moves in two steps:
 * parse() splits lines into entries, and expand() later checks patterns and ranges and makes a job
 * for each family member. A bad line or entry is skipped and noted in errors, so callers need to
 * look there after expand(). Jobs point into the entries vector, so the catalogue must outlive
 * them and must not gain entries while they are in use. memberText() then picks one job's words
 * from the text its entry shares.
 */
#include "catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct KindName {
    AssetKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {{AssetKind::Image, "image"}, {AssetKind::Frame, "frame"},
                               {AssetKind::Sound, "sound"}, {AssetKind::Music, "music"},
                               {AssetKind::Voice, "voice"}, {AssetKind::Particle, "particle"},
                               {AssetKind::Font, "font"}};

// The match is exact, case included. out keeps its old value when the name is unknown.
bool kindFromName(const std::string& s, AssetKind& out) {
    for (const auto& k : kKinds)
        if (s == k.name) {
            out = k.kind;
            return true;
        }
    return false;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits on blanks; "..." keeps spaces inside one field. Returns false on an unclosed quote.
bool splitFields(const std::string& s, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size()) break;
        std::string field;
        // A quote opens a quoted field only where a field starts; inside a plain field it is an
        // ordinary character. An empty "" still adds a field, so it counts towards the five that
        // parse() expects.
        if (s[i] == '"') {
            auto close = s.find('"', i + 1);
            if (close == std::string::npos) return false;
            field = s.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t')
                field += s[i++];
        }
        out.push_back(field);
    }
    return true;
}

// Finds the one format directive of a pattern. Returns false if there is more than one or it is unknown.
struct Directive {
    size_t at = std::string::npos;
    size_t length = 0;
    int width = 0; // %0Nd zero padding
    char type = 0; // 'd' or 'c'
};

// A pattern without a directive also succeeds and leaves d.at at npos, which is how expand() tells
// a single file from a family. d must come in fresh, because a d.at already set is taken for an
// earlier directive. "star%03d.png" gives at 4, length 4, width 3 and type 'd'; "%5d" and "%%" are
// refused.
bool findDirective(const std::string& pattern, Directive& d) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (d.at != std::string::npos) return false;
        size_t j = i + 1;
        int width = 0;
        if (j < pattern.size() && pattern[j] == '0') {
            ++j;
            while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
                width = width * 10 + (pattern[j++] - '0');
        }
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'c')) return false;
        d = Directive{i, j - i + 1, width, pattern[j]};
        i = j;
    }
    return true;
}

// Only the number or letter goes through snprintf; the text around the directive is copied as it
// stands. "star%03d.png" with number 7 becomes "star007.png".
std::string formatMember(const std::string& pattern, const Directive& d, int number, char letter) {
    char buf[32];
    if (d.type == 'c')
        std::snprintf(buf, sizeof buf, "%c", letter);
    else
        std::snprintf(buf, sizeof buf, "%0*d", d.width, number);
    return pattern.substr(0, d.at) + buf + pattern.substr(d.at + d.length);
}

} // namespace

const char* kindName(AssetKind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

Catalogue Catalogue::loadDir(const std::string& dir) {
    Catalogue cat;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".cat") files.push_back(e.path());
    // When the folder cannot be opened the loop runs zero times, so this message is followed by
    // the "no .cat files" one.
    if (ec) cat.errors.push_back(dir + ": cannot list the catalogue folder: " + ec.message());
    // Directory iteration has no fixed order. Sorting keeps the order of entries, and so of jobs
    // and messages, the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        cat.parse(text.str(), f.filename().string());
    }
    if (files.empty()) cat.errors.push_back(dir + ": no .cat files found");
    return cat;
}

void Catalogue::parse(const std::string& text, const std::string& name) {
    std::stringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = name + ":" + std::to_string(number);
        std::string body = line, said;
        // The bar is looked for before the '#', so a '#' in the description or spoken words is
        // kept. Quotes play no part yet: neither '|' nor '#' can stand inside a field, even a
        // quoted one.
        auto bar = line.find('|');
        if (bar != std::string::npos) {
            body = line.substr(0, bar);
            said = trim(line.substr(bar + 1));
        }
        auto hash = body.find('#');
        if (hash != std::string::npos) body = body.substr(0, hash);
        if (trim(body).empty()) continue;
        std::vector<std::string> f;
        if (!splitFields(body, f)) {
            errors.push_back(where + ": unclosed quote");
            continue;
        }
        CatalogueEntry e;
        if (f.size() != 5) {
            errors.push_back(where +
                             ": expected 5 fields before '|' (kind pattern range params recipe), got " +
                             std::to_string(f.size()));
            continue;
        }
        if (!kindFromName(f[0], e.kind)) {
            errors.push_back(where + ": unknown kind '" + f[0] + "'");
            continue;
        }
        e.pattern = f[1];
        e.range = f[2];
        e.params = f[3];
        e.recipe = f[4];
        e.text = said;
        e.source = where;
        entries.push_back(std::move(e));
    }
}

// Each call adds its complaints to errors again, so a second call on the same catalogue lists them
// twice.
std::vector<AssetJob> Catalogue::expand() {
    std::vector<AssetJob> jobs;
    for (const auto& e : entries) {
        Directive d;
        if (!findDirective(e.pattern, d)) {
            errors.push_back(e.source + ": pattern '" + e.pattern + "' needs at most one %d, %0Nd or %c");
            continue;
        }
        if (e.range == "-") {
            if (d.at != std::string::npos) {
                errors.push_back(e.source + ": pattern '" + e.pattern + "' has a directive but no range");
                continue;
            }
            jobs.push_back(AssetJob{&e, e.pattern, 0, 0, 0});
            continue;
        }
        auto dots = e.range.find("..");
        if (dots == std::string::npos || d.at == std::string::npos) {
            errors.push_back(e.source + ": range '" + e.range +
                             "' needs the form a..b and a pattern directive");
            continue;
        }
        std::string lo = e.range.substr(0, dots), hi = e.range.substr(dots + 2);
        if (d.type == 'c') {
            if (lo.size() != 1 || hi.size() != 1 || lo[0] > hi[0]) {
                errors.push_back(e.source + ": letter range '" + e.range + "' is malformed");
                continue;
            }
            // index counts letters from 1 and position from 0: in the range C..F, the letter D
            // gets index 2 and position 1.
            for (char c = lo[0]; c <= hi[0]; ++c)
                jobs.push_back(AssetJob{&e, formatMember(e.pattern, d, 0, c), c - lo[0] + 1, c, c - lo[0]});
        } else {
            int a = std::atoi(lo.c_str()), b = std::atoi(hi.c_str());
            // The two ends may be equal, which makes a family of one. The limit on b - a keeps a
            // mistyped range from flooding the job list.
            if (lo.empty() || hi.empty() || a > b || b - a > 10000) {
                errors.push_back(e.source + ": number range '" + e.range + "' is malformed");
                continue;
            }
            // Here index is the number itself, not a count: in 5..8, the member 7 gets index 7 and
            // position 2.
            for (int n = a; n <= b; ++n)
                jobs.push_back(AssetJob{&e, formatMember(e.pattern, d, n, 0), n, 0, n - a});
        }
    }
    return jobs;
}

std::string memberText(const AssetJob& job) {
    const std::string& text = job.entry->text;
    if (text.find(';') != std::string::npos) {
        std::vector<std::string> items;
        std::stringstream in(text);
        std::string item;
        while (std::getline(in, item, ';'))
            items.push_back(trim(item));
        // A family longer than its list reuses the last item: with "a;b", positions 1, 2 and
        // beyond all get "b". items cannot be empty here, since a text holding a ';' yields at
        // least one item.
        return job.position < static_cast<int>(items.size()) ? items[job.position] : items.back();
    }
    std::string member = job.letter ? std::string(1, job.letter) : std::to_string(job.index);
    std::string out = text;
    // The search resumes after the inserted text, so a replacement is not scanned again.
    for (auto at = out.find("{}"); at != std::string::npos; at = out.find("{}", at + member.size()))
        out.replace(at, 2, member);
    return out;
}

bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // extra catches trailing characters: "64x48" converts three values and passes, while "64x48px"
    // converts four and is refused. width and height are written only on success.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return false;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

std::vector<std::string> readChecklist(const std::string& path, std::string& error) {
    std::vector<std::string> names;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the check list";
        return names;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Drops the '\r' of Windows line ends, which would otherwise stop the name from matching a
        // job's file name. Other blanks stay part of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(line);
    }
    return names;
}
