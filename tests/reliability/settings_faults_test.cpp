// The stored settings on a disk that refuses writes: a read-only folder and a full disk (a file-size
// limit of zero, which fails every write the way a full disk does). The game plays on with its
// counters in memory, says so in one line, and the old file stays exactly as it was. Then the
// settings at hostile paths and in hostile files (below).
#include "engine/settings.h"
#include "support/replay.h"
#include "support/users.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

enum class Fault { ReadOnlyFolder, FullDisk };

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> trace;
    std::string stderrText;
};

std::string readAll(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    return out;
}

// The game in a child process under the fault; the trace and stderr come back through pipes, which no
// file-size limit touches.
GameRun runUnder(Fault fault, const fs::path& script, const fs::path& settings) {
    // Root writes anywhere: it plays as nobody, for whom the folder's modes hold, a game nobody can run.
    const auto other = fault == Fault::ReadOnlyFolder ? users::other() : std::nullopt;
    const users::Game game = other ? users::gameFor(*other) : users::Game{replay::binaryPath(), {}};
    char* const* env = game.env();
    const char* argv[] = {game.binary.c_str(), "--headless", "--script", script.c_str(), "--settings",
                          settings.c_str(),    "--trace",    "-",        nullptr};
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]), close(err[0]), close(out[1]), close(err[1]);
        if (other && !users::become(*other)) _exit(90);
        if (fault == Fault::FullDisk) {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
            rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
        }
        execve(argv[0], const_cast<char* const*>(argv), env);
        _exit(91);
    }
    close(out[1]), close(err[1]);
    GameRun r;
    std::thread errors([&] { r.stderrText = readAll(err[0]); });
    std::istringstream lines(readAll(out[0]));
    errors.join();
    close(out[0]), close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t linesWith(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(word) != std::string::npos;
    return n;
}

class SettingsFaults : public ::testing::TestWithParam<Fault> {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/toyphone-settings-faults-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        fs::permissions(dir, fs::perms(0755));
        folder = dir / "store";
        fs::create_directory(folder);
        settings = folder / "settings.json";
        std::ofstream(settings) << "{\"LevelPlay1\": 5, \"FirstTimeRateUs\": true}\n";
        // Level 1 from the level select, back out through the exit pop-up's yes, then level 1 again.
        script = dir / "run.script";
        std::ofstream(script) << "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\n"
                                 "tap-node texture=MS_Play_Button.png\nwait 2.5\n"
                                 "tap-node Button tag=1\nwait 2\nkey back\nwait 1\n"
                                 "tap-node texture=ExitScreen_yes_button.png\nwait 2\n"
                                 "tap-node Button tag=1\n"
                                 "wait 2\ndump\n";
        if (GetParam() == Fault::ReadOnlyFolder) fs::permissions(folder, fs::perms(0555));
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder, fs::perms(0755), ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir, folder, settings, script;
};

// labels: thread
TEST_P(SettingsFaults, TheGamePlaysOnInMemoryLogsOnceAndLeavesTheOldFile) {
    const std::string before = fileText(settings);
    GameRun r = runUnder(GetParam(), script, settings);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    // Both plays counted: the second from the first's value, kept in memory.
    std::vector<int> counted;
    for (const auto& e : r.trace)
        if (e.value("ev", "") == "setting" && e.value("key", "") == "LevelPlay1")
            counted.push_back(e["value"]);
    EXPECT_EQ(counted, (std::vector<int>{6, 7}));
    EXPECT_EQ(r.trace.back().value("ev", ""), "tree") << "the run stopped early";

    EXPECT_EQ(linesWith(r.stderrText, "settings"), 1u) << r.stderrText;
    EXPECT_EQ(fileText(settings), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"}) << "no temporary or kept-aside file left";
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFaults, ::testing::Values(Fault::ReadOnlyFolder, Fault::FullDisk),
                         [](const auto& info) {
                             return info.param == Fault::ReadOnlyFolder ? "ReadOnlyFolder" : "FullDisk";
                         });

// Hostile settings paths and files: links planted at the temporary name or standing for the file, a
// folder, a pipe or a device instead of a file, files too large, too deep, with numbers no double
// holds, keys that are not UTF-8, a read-only file. In each the game starts and plays to the end,
// writes nothing but its own file (and what it sets aside beside it), and keeps every value it can read.

struct TimedRun {
    int exitCode = -1;
    bool hung = false;
    std::string stderrText;
};

// The game in its own process; one that has not ended after `limit` is killed and counts as hung
// (a pipe that waits for a writer, a device read without end).
TimedRun runGame(const fs::path& dir, const std::string& settings, std::chrono::seconds limit) {
    fs::path script = dir / "run.script", err = dir / "stderr.txt";
    std::ofstream(script) << "store int LevelPlay1 1\nlaunch\nwait 1\n";
    pid_t pid = fork();
    if (pid == 0) {
        FILE* e = std::freopen(err.c_str(), "w", stderr);
        (void)e;
        replay::execGame({"--headless", "--script", script.string(), "--settings", settings});
    }
    TimedRun r;
    int status = 0;
    auto until = std::chrono::steady_clock::now() + limit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(err);
    r.stderrText.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(script);
    fs::remove(err);
    return r;
}

// Everything under a folder: type, permission bits, and the content of files and links.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& dir) {
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st;
        if (lstat(e.path().c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode) + " ";
        if (S_ISREG(st.st_mode)) what += fileText(e.path());
        if (S_ISLNK(st.st_mode)) what += fs::read_symlink(e.path()).string();
        s[fs::relative(e.path(), dir).string()] = what;
    }
    return s;
}

const std::string kReadable = R"("LevelPlay2": 4, "Wand": true, "Other": {"kept": [1, "two"]})";
const nlohmann::json kReadableValues = {{"LevelPlay2", 4}, {"Wand", true}, {"Other", {{"kept", {1, "two"}}}}};

struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make; // makes the hostile path under dir
    const char* target;   // where the game's own file is, under dir; "" when it must play in memory
    nlohmann::json after; // the values then in that file
    bool setAside;        // whether the original is kept beside it as <target>.corrupt-1
    int mode = 0644;      // the target's permission bits afterwards
    const char* settings = "store/settings.json"; // the --settings argument, under dir unless absolute
    bool otherUser = false; // made with a second user's files or processes (skipped where none can be had)
    const char* said = "";  // what the game's one line about the settings says, when it must say one
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

nlohmann::json withPlay(nlohmann::json values) {
    values["LevelPlay1"] = 1;
    return values;
}

// Processes that hold something while the game runs (a lock, a folder), ended after each case.
std::vector<pid_t> holders;

// Runs `hold` in a process of its own, as `as` when given, and leaves it holding until the case ends.
void holdAs(const std::optional<users::User>& as, const std::function<void()>& hold) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        bool ok = !as || users::become(*as);
        if (ok) hold();
        (void)!::write(ready[1], ok ? "1" : "0", 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char said = 0;
    (void)!::read(ready[0], &said, 1);
    close(ready[0]);
    holders.push_back(pid);
    ASSERT_EQ(said, '1') << "the holder could not start";
}

void endHolders() {
    for (pid_t pid : holders) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    holders.clear();
}

// As a start long after a crash finds it: an hour old.
void age(const fs::path& p) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// The exact name of a temporary file a writer left, of a process that cannot be running (beyond the
// largest process number the system can give).
const std::string kStaleTemp = ".tmp-4194305-0-123456";

// Files beside the settings (or its link's target) that only look like what a writer leaves: a
// grown-up's, each an hour old.
void lookalikes(const fs::path& beside) {
    const std::string base = beside.string();
    for (const char* tail : {".tmp-2024 notes.txt", ".tmp-99999999.bak", ".tmp-31337-draft",
                             ".tmp-4194305-0-12345", ".tmp-4194305-0-1234567", ".tmp-04194305-0-123456",
                             ".tmp-4194305-0-123456.bak", ".tmp--0-123456"}) {
        write(base + tail, "a grown-up's notes\n");
        age(base + tail);
    }
    fs::create_directory(base + ".tmp-4194305-1-123456"); // the exact name, but a folder
    write(base + ".tmp-4194305-1-123456/letter.txt", "dear\n");
}

const Case kCases[] = {
    {"SymlinkedTemp",
     [](const fs::path& d) {
         write(d / "store/settings.json", "{" + kReadable + "}");
         fs::create_symlink("../victim.txt", d / "store/settings.json.tmp");
     },
     "store/settings.json", withPlay(kReadableValues), false},
    {"SymlinkedFile",
     [](const fs::path& d) {
         write(d / "elsewhere.json", "{" + kReadable + "}");
         fs::create_symlink("../elsewhere.json", d / "store/settings.json");
     },
     "elsewhere.json", withPlay(kReadableValues), false},
    {"Folder",
     [](const fs::path& d) {
         fs::create_directories(d / "store/settings.json/documents");
         write(d / "store/settings.json/documents/letter.txt", "dear");
     },
     "",
     {},
     false},
    {"Fifo", [](const fs::path& d) { mkfifo((d / "store/settings.json").c_str(), 0644); }, "", {}, false},
    {"DevZero", [](const fs::path&) {}, "", {}, false, 0644, "/dev/zero"},
    {"Oversize",
     [](const fs::path& d) {
         write(d / "store/settings.json", "{" + kReadable + "," + std::string(2 << 20, ' ') + "}");
     },
     "store/settings.json", withPlay({}), true},
    {"DeepNesting",
     [](const fs::path& d) {
         write(d / "store/settings.json",
               "{" + kReadable + ", \"Deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
     },
     "store/settings.json", withPlay(kReadableValues), true},
    {"NumberBeyondDouble",
     [](const fs::path& d) { write(d / "store/settings.json", "{\"Far\": 1e400, " + kReadable + "}"); },
     "store/settings.json", withPlay(kReadableValues), true},
    {"KeyNotUtf8",
     [](const fs::path& d) { write(d / "store/settings.json", "{" + kReadable + ", \"\xff\xfe\": 3}"); },
     "store/settings.json", withPlay(kReadableValues), true},
    {"ReadOnlyFile",
     [](const fs::path& d) {
         write(d / "store/settings.json", "{" + kReadable + "}");
         fs::permissions(d / "store/settings.json", fs::perms(0444));
     },
     "store/settings.json", withPlay(kReadableValues), false, 0444},
    // A link another user made in a folder everyone may write is not followed (the kernel's rule for
    // such folders, kept even where the system does not apply it); the game's own link is.
    {.name = "OthersLinkInASharedFolder",
     .make =
         [](const fs::path& d) {
             fs::permissions(d / "store", fs::perms(01777));
             fs::create_symlink("../victim.txt", d / "store/settings.json");
             ASSERT_EQ(lchown((d / "store/settings.json").c_str(), users::other()->uid, users::other()->gid),
                       0);
         },
     .target = "",
     .after = {},
     .setAside = false,
     .otherUser = true,
     .said = "a link another user made"},
    {"OwnLinkInASharedFolder",
     [](const fs::path& d) {
         fs::permissions(d / "store", fs::perms(01777));
         write(d / "elsewhere.json", "{" + kReadable + "}");
         fs::create_symlink("../elsewhere.json", d / "store/settings.json");
     },
     "elsewhere.json", withPlay(kReadableValues), false},
    // Start-up clears only what a killed writer left: its exact name, this user's, stale, beside the path.
    {"LookalikeTemporaries",
     [](const fs::path& d) {
         write(d / "store/settings.json", "{" + kReadable + "}");
         lookalikes(d / "store/settings.json");
     },
     "store/settings.json", withPlay(kReadableValues), false},
    {"TemporariesBesideALinksTarget",
     [](const fs::path& d) {
         fs::create_directory(d / "Documents");
         write(d / "Documents/report.json", "{" + kReadable + "}");
         fs::create_symlink("../Documents/report.json", d / "store/settings.json");
         lookalikes(d / "Documents/report.json");
         write(d / ("Documents/report.json" + kStaleTemp), "a draft\n");
         age(d / ("Documents/report.json" + kStaleTemp));
     },
     "Documents/report.json", withPlay(kReadableValues), false},
    {"FreshTemporary",
     [](const fs::path& d) {
         write(d / "store/settings.json", "{" + kReadable + "}");
         write(d / ("store/settings.json" + kStaleTemp), "{}");
     },
     "store/settings.json", withPlay(kReadableValues), false},
    {.name = "OthersStaleTemporary",
     .make =
         [](const fs::path& d) {
             write(d / "store/settings.json", "{" + kReadable + "}");
             const fs::path other = d / ("store/settings.json" + kStaleTemp);
             write(other, "{}");
             age(other);
             ASSERT_EQ(chown(other.c_str(), users::other()->uid, users::other()->gid), 0);
         },
     .target = "store/settings.json",
     .after = withPlay(kReadableValues),
     .setAside = false,
     .otherUser = true},
    // Nobody else can stop or freeze the game: not by locking its folder or file, nor by taking the
    // name of the folder its locks are in first.
    {"OthersLockTheFolderAndTheFile",
     [](const fs::path& d) {
         write(d / "store/settings.json", "{" + kReadable + "}");
         fs::permissions(d / "store/settings.json", fs::perms(0644));
         holdAs(users::other(), [d] {
             for (const fs::path& p : {d / "store", d / "store/settings.json"})
                 if (int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC); fd < 0 || flock(fd, LOCK_EX) != 0)
                     _exit(1);
         });
     },
     "store/settings.json", withPlay(kReadableValues), false},
    {.name = "OthersTakeTheLockFolderFirst",
     .make =
         [](const fs::path& d) {
             write(d / "store/settings.json", "{" + kReadable + "}");
             const std::string taken =
                 std::string(std::getenv("TMPDIR")) + "/toyphone-" + std::to_string(geteuid());
             holdAs(users::other(), [d, taken] {
                 if (mkdir(taken.c_str(), 0777) != 0 || chmod(taken.c_str(), 0777) != 0) _exit(1);
                 // and the next name a link to a folder of the player's own
                 if (symlink((d / "store").c_str(), (taken + "-1").c_str()) != 0) _exit(1);
             });
         },
     .target = "store/settings.json",
     .after = withPlay(kReadableValues),
     .setAside = false,
     .otherUser = true},
    // The player's own game stopped while writing (SIGSTOP, a debugger) holds its turn for ever: the next
    // game waits a little, then plays with its values in memory and says so once.
    {.name = "OwnGameStoppedInItsTurn",
     .make =
         [](const fs::path& d) {
             write(d / "store/settings.json", "{" + kReadable + "}");
             holdAs(std::nullopt, [d] {
                 new engine::SettingsLock((d / "store/settings.json").string(),
                                          engine::SettingsLock::Kind::Write, std::chrono::milliseconds(0));
             });
         },
     .target = "",
     .after = {},
     .setAside = false,
     .said = "does not let go"},
};

// A temporary folder of the test's own for the game's lock folders ($TMPDIR, shared and sticky like
// /tmp), so that what another user does there stays in the test; $XDG_RUNTIME_DIR is set aside meanwhile.
class OwnTmp {
  public:
    OwnTmp() {
        char tmpl[] = "/tmp/toyphone-own-tmp-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir_ = tmpl;
        fs::permissions(dir_, fs::perms(01777));
        for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"})
            if (const char* v = std::getenv(name)) saved_[name] = v;
        setenv("TMPDIR", dir_.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }
    ~OwnTmp() {
        for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"})
            if (saved_.contains(name))
                setenv(name, saved_[name].c_str(), 1);
            else
                unsetenv(name);
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    const fs::path& path() const { return dir_; }

  private:
    fs::path dir_;
    std::map<std::string, std::string> saved_;
};

class HostileSettings : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/toyphone-hostile-settings-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        fs::permissions(dir, fs::perms(0755)); // a second user may look in
        fs::create_directory(dir / "store");
        write(dir / "victim.txt", "precious\n");
    }
    void TearDown() override {
        endHolders();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    OwnTmp tmp;
    fs::path dir;
};

TEST_P(HostileSettings, TheGameStartsKeepsWhatItCanReadAndWritesOnlyItsOwnFile) {
    const Case& c = GetParam();
    if (c.otherUser && !users::other()) GTEST_SKIP() << users::kNeedsRoot;
    ASSERT_FALSE(tmp.path().empty());
    c.make(dir);
    if (HasFatalFailure()) return;
    const std::string settings = (dir / c.settings).string();
    const std::string target = *c.target ? (dir / c.target).string() : "";
    const std::string original = target.empty() ? "" : fileText(target);
    Snapshot before = snapshot(dir);

    TimedRun r = runGame(dir, settings, std::chrono::seconds(10));
    ASSERT_FALSE(r.hung) << "the game did not get going";
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    Snapshot now = snapshot(dir);
    if (!target.empty()) {
        const std::string name = fs::relative(target, dir).string();
        ASSERT_TRUE(now.contains(name));
        EXPECT_EQ(nlohmann::json::parse(fileText(target)), c.after);
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(c.mode));
        EXPECT_EQ(fs::exists(target + ".corrupt-1"), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(fileText(target + ".corrupt-1"), original);
        }
        now.erase(name);
        before.erase(name);
        now.erase(name + ".corrupt-1");
    }
    EXPECT_EQ(now, before) << "something beside the game's own file changed";
    EXPECT_LE(linesWith(r.stderrText, "settings"), 1u) << r.stderrText;
    if (*c.said) {
        EXPECT_EQ(linesWith(r.stderrText, c.said), 1u) << r.stderrText;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

// Another user can neither take the window's claim first nor make it look taken: not by binding the
// name the claim was once made by, nor by taking the names of the folder its lock is in first. A second
// window of the player's own still finds the game open.
TEST(OtherUsers, CannotTakeOrFakeTheWindowClaim) {
    const auto other = users::other();
    if (!other) GTEST_SKIP() << users::kNeedsRoot;
    OwnTmp tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string path = (tmp.path() / "settings.json").string(), uid = std::to_string(geteuid());
    holdAs(other, [&] {
        // An abstract socket named from a hash of the path, as the claim once was.
        uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : path)
            hash = (hash ^ c) * 1099511628211ull;
        char name[64];
        int len = std::snprintf(name, sizeof name, "%ctoyphone-settings-%016llx", '\0',
                                static_cast<unsigned long long>(hash));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, name, size_t(len));
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), socklen_t(offsetof(sockaddr_un, sun_path) + len)) !=
            0)
            _exit(1);
        for (const char* tail : {"", "-1", "-2"}) {
            const std::string taken = (tmp.path() / ("toyphone-" + uid + tail)).string();
            if (mkdir(taken.c_str(), 0777) != 0 || chmod(taken.c_str(), 0777) != 0) _exit(1);
        }
    });
    {
        engine::SettingsClaim first(path);
        EXPECT_TRUE(first.held()) << "another user made the game look open";
        EXPECT_FALSE(engine::SettingsClaim(path).held()) << "a second window of the player's own";
        // The lock is in the one folder of the player's own there, which no one else may enter.
        std::vector<fs::path> own;
        for (const auto& e : fs::directory_iterator(tmp.path())) {
            struct stat st;
            if (lstat(e.path().c_str(), &st) == 0 && st.st_uid == geteuid()) {
                own.push_back(e.path().filename());
                EXPECT_EQ(st.st_mode & 07777, 0700u) << e.path();
            }
        }
        EXPECT_EQ(own, std::vector<fs::path>{"toyphone-" + uid + "-3"});
    }
    endHolders();
}

INSTANTIATE_TEST_SUITE_P(Paths, HostileSettings, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
