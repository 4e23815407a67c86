// The generator makes the same bytes every run: a few files of every kind, made twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

const char* kSample[] = {"Dial_sound_5.mp3",
                         "bg_Music.mp3",
                         "cheer.mp3",
                         "great.mp3",
                         "Alphabet_Q.mp3",
                         "New_Level_3.png",
                         "MS_Play_Button.png",
                         "particle_star.png",
                         "PapperParticleV4.plist",
                         "bankShineParticles 2.plist",
                         "JungleAdventurer.ttf"};

std::string generate(const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::string cmd = std::string("'") + ASSETGEN_EXE + "' --threads 2 --out '" + dir + "'";
    for (const char* name : kSample)
        cmd += std::string(" --only '") + name + "'";
    cmd += " > /dev/null";
    return std::system(cmd.c_str()) == 0 ? "" : "assetgen failed: " + cmd;
}

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Other build trees run this test at the same time: each run has folders of its own.
std::string runDir(const std::string& name) {
    return ::testing::TempDir() + "/" + name + "_" + std::to_string(::getpid());
}

TEST(ReproducibleAssets, TwoRunsGiveIdenticalBytes) {
    std::string a = runDir("assets_run_a"), b = runDir("assets_run_b");
    ASSERT_EQ(generate(a), "");
    ASSERT_EQ(generate(b), "");
    for (const char* name : kSample) {
        std::string first = bytesOf(std::filesystem::path(a) / name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == bytesOf(std::filesystem::path(b) / name)) << name << " differs between runs";
    }
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

TEST(ReproducibleAssets, UnknownNameFailsClearly) {
    std::string cmd = std::string("'") + ASSETGEN_EXE + "' --out '" + ::testing::TempDir() +
                      "/assets_none' --only no_such_file.png > /dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

// The voice lines need the speech program: without it on PATH the run stops before making anything
// and says, in one line with the catalogue line asking for the voice, what to install.
TEST(ReproducibleAssets, MissingSpeechProgramStopsTheRunWithItsName) {
    std::string dir = runDir("assets_nospeech"), log = dir + ".log";
    std::filesystem::remove_all(dir);
    std::string cmd = std::string("PATH=/nonexistent '") + ASSETGEN_EXE + "' --out '" + dir +
                      "' --only great.mp3 --only New_Level_3.png > '" + log + "' 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::string said = bytesOf(log);
    EXPECT_NE(said.find("flite"), std::string::npos) << said;
    EXPECT_NE(said.find("sounds.cat:"), std::string::npos) << said; // the line that asks for the voice
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "New_Level_3.png"));
    std::filesystem::remove_all(dir);
    std::filesystem::remove(log);
}

// A voice the speech program does not have (here a stand-in program that lists only one) stops the run
// with the voice's name and the catalogue line asking for it.
TEST(ReproducibleAssets, MissingVoiceStopsTheRunWithItsName) {
    std::string dir = runDir("assets_novoice"), log = dir + ".log", bin = dir + "_bin";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/flite") << "#!/bin/sh\necho 'Voices available: slt'\n";
    std::filesystem::permissions(bin + "/flite", std::filesystem::perms::owner_all);
    std::string cmd = "PATH='" + bin + "':/usr/bin:/bin '" + ASSETGEN_EXE + "' --out '" + dir +
                      "' --only Call_Sound_2.mp3 > '" + log + "' 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::string said = bytesOf(log);
    EXPECT_NE(said.find("sounds.cat:"), std::string::npos) << said;
    EXPECT_NE(said.find("the voice 'rms' is not installed"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "Call_Sound_2.mp3"));
    std::filesystem::remove_all(bin);
    std::filesystem::remove(log);
}

} // namespace
