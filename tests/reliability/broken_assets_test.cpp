// The game with its asset folder emptied, then with every file cut to half its length: every screen
// still plays without a crash, each image shows the checker placeholder, and each file that cannot be
// used is named in exactly one log line.
#include "support/replay.h"

#include "engine/texture.h"
#ifdef TOYPHONE_TEST_SDL_AUDIO
#include "engine/sdl/sdl_audio.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

enum class Damage { Emptied, Truncated };

const char* damageName(Damage d) {
    return d == Damage::Emptied ? "Emptied" : "Truncated";
}

// A copy of the game's assets with the damage done, made once per kind for the whole test binary.
fs::path damagedAssets(Damage d) {
    static std::map<Damage, fs::path> made;
    if (auto it = made.find(d); it != made.end()) return it->second;
    char tmpl[] = "/tmp/toyphone-assets-XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    fs::path dir = tmpl;
    if (d == Damage::Truncated) {
        for (const auto& entry : fs::directory_iterator(fs::path(TOYPHONE_BINARY_DIR) / "assets")) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream(dir / entry.path().filename(), std::ios::binary)
                << bytes.substr(0, bytes.size() / 2);
        }
    }
    return made[d] = dir;
}

// The game finds its assets through TOYPHONE_ASSETS; the runs below inherit it.
class BrokenAssets : public ::testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        assets = damagedAssets(GetParam());
        ASSERT_FALSE(assets.empty());
        setenv("TOYPHONE_ASSETS", assets.c_str(), 1);
    }
    void TearDown() override { unsetenv("TOYPHONE_ASSETS"); }
    static void TearDownTestSuite() {
        std::error_code ec;
        for (Damage d : {Damage::Emptied, Damage::Truncated})
            fs::remove_all(damagedAssets(d), ec);
    }
    fs::path assets;
};

TEST_P(BrokenAssets, TheMonkeyReachesEveryScreenWithoutACrash) {
    std::string cmd = replay::gameCommand() + " --monkey 11 --events 1500 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find(" failures 0 "), std::string::npos) << out;
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(out.find(" " + std::to_string(n) + ":0"), std::string::npos) << "level " << n << "\n"
                                                                               << out;
    for (const char* s :
         {"MainScreen", "LevelScreen", "LoadingScreen_Complete", "PlayArea_NewScreen", "Exit_PopUp_Ad_View"})
        EXPECT_NE(out.find(s), std::string::npos) << s;
}

// The splash, title, level select, level 1, its play-area menu and exit pop-up, the loading screen
// and level 2, with a dump on each.
const char* kTour = "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\nshot main\ndump\n"
                    "tap-node texture=MS_Play_Button.png\nwait 2.5\ndump\n"
                    "tap-node Button tag=1\nwait 3\ndump\n"
                    "tap-node texture=New_Play_Button.png\nwait 1\ndump\n"
                    "tap-node texture=close_button.png\nwait 1\nkey back\nwait 1\ndump\n"
                    "tap-node texture=ExitScreen_no_button.png\nwait 1\n"
                    "tap-node texture=next_button.png\nwait 4\ndump\nwait 9\ndump\n";

// Every image and font file a tree shows.
void filesOf(const nlohmann::json& node, std::set<std::string>& out) {
    for (const char* key : {"texture", "font"})
        if (node.contains(key) && !node[key].get<std::string>().empty())
            out.insert(node[key].get<std::string>());
    for (const auto& child : node.value("children", nlohmann::json::array()))
        filesOf(child, out);
}

// The centres of the sprites drawn on screen, fully opaque, in design points.
void spriteCentres(const nlohmann::json& node, std::vector<std::pair<std::string, engine::Vec2>>& out) {
    if (!node.value("visible", true) || node.value("opacity", 255) == 0) return;
    if (node.value("type", "") == "Sprite" && node.value("opacity", 255) == 255 && node.contains("texture")) {
        const auto& b = node["box"];
        float w = b[2], h = b[3];
        engine::Vec2 c{float(b[0]) + w / 2, float(b[1]) + h / 2};
        if (w >= 4 && h >= 4 && c.x >= 0 && c.x < 768 && c.y > 0 && c.y <= 1024)
            out.push_back({node["texture"], c});
    }
    for (const auto& child : node.value("children", nlohmann::json::array()))
        spriteCentres(child, out);
}

// The file a warning is about: the word after "sound", else the first quoted name.
std::string fileOf(const std::string& line) {
    std::istringstream words(line);
    for (std::string w, prev; words >> w; prev = w)
        if (prev == "sound") return fs::path(w).filename().string();
    auto q = line.find('"');
    if (q != std::string::npos) return line.substr(q + 1, line.find('"', q + 1) - q - 1);
    return line;
}

TEST_P(BrokenAssets, EveryUnusableFileIsNamedOnceAndImagesShowThePlaceholder) {
    fs::path shots = assets.string() + "-shots";
    auto r = replay::run(kTour, {.shots = shots.string()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    std::vector<std::string> screens;
    for (const auto& e : r.ofKind("scene"))
        screens.push_back(e["scene"]);
    for (const char* s : {"MainScreen", "LevelScreen", "Calling_view", "PlayArea_NewScreen",
                          "Exit_PopUp_Ad_View", "LoadingScreen_Complete"})
        EXPECT_NE(std::find(screens.begin(), screens.end(), s), screens.end()) << s;
    EXPECT_GE(r.ofKind("tree").size(), 7u) << "the tour stopped early";

    std::map<std::string, int> named;
    std::istringstream err(r.stderrText);
    for (std::string line; std::getline(err, line);)
        ++named[fileOf(line)];
    for (const auto& [file, lines] : named)
        EXPECT_EQ(lines, 1) << file;
    std::set<std::string> shown;
    for (const auto& tree : r.ofKind("tree"))
        filesOf(tree["root"], shown);
    for (const auto& file : shown)
        EXPECT_TRUE(named.count(file)) << file << " is shown but no line says it could not be loaded";

    // On the title screen each sprite shows the magenta and grey checker at its centre.
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(engine::decodePng((shots / "main.png").string(), px, w, h, error)) << error;
    ASSERT_EQ(w * h, 768 * 1024);
    std::vector<std::pair<std::string, engine::Vec2>> sprites;
    spriteCentres(r.ofKind("tree").at(0)["root"], sprites);
    EXPECT_GT(sprites.size(), 3u);
    for (const auto& [file, c] : sprites) {
        // Magenta, grey or (on a scaled sprite) a blend of the two: red and blue equal, green no higher.
        uint32_t colour = px[size_t(1024 - int(c.y)) * 768 + size_t(c.x)];
        int red = int(colour >> 16 & 0xff), green = int(colour >> 8 & 0xff), blue = int(colour & 0xff);
        EXPECT_TRUE(std::abs(red - blue) <= 2 && green <= red && red >= 0x60)
            << file << " " << std::hex << colour;
    }
    std::error_code ec;
    fs::remove_all(shots, ec);
}

#ifdef TOYPHONE_TEST_SDL_AUDIO
// The desktop audio engine (on SDL's silent dummy device) with every sound of the game, twice each.
TEST_P(BrokenAssets, EverySoundPlaysSilentlyAndAMissingOneIsNamedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> sounds;
    for (const auto& entry : fs::directory_iterator(fs::path(TOYPHONE_BINARY_DIR) / "assets"))
        if (entry.path().extension() == ".mp3") sounds.push_back(entry.path().filename().string());
    ASSERT_FALSE(sounds.empty());
    testing::internal::CaptureStderr();
    {
        engine::SdlAudio audio(assets.string());
        for (int round = 0; round < 2; ++round)
            for (const auto& file : sounds) {
                int id = audio.play(file, round == 1);
                EXPECT_GT(id, 0) << file;
                audio.update(1.0 / 60);
            }
        audio.stopAll();
    }
    std::string err = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    std::map<std::string, int> named;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" sound ") != std::string::npos) ++named[fileOf(line)];
    for (const auto& [file, n] : named)
        EXPECT_EQ(n, 1) << file;
    if (GetParam() == Damage::Emptied) {
        EXPECT_EQ(named.size(), sounds.size()) << err;
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Damage, BrokenAssets, ::testing::Values(Damage::Emptied, Damage::Truncated),
                         [](const auto& info) { return std::string(damageName(info.param)); });

} // namespace
