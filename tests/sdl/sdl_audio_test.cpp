/*
 * Drives SdlAudio through real sound files in a temporary folder, checking what play, pause, stop
 * and update report back through isLooping and isActive. Each test sets SDL_AUDIODRIVER before it
 * builds its SdlAudio: "dummy" for a device that opens without hardware, or an unknown name for
 * one that doesn't open. The fixture writes a long and a short file first, and afterwards clears
 * the variable and removes the folder.
 */
#include "engine/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::SdlAudio;

namespace {

// A short mono 16-bit WAV of silence; the mixer decodes WAV with the same call as mp3.
void writeWav(const fs::path& p, double seconds) {
    // The cast truncates: 0.05 s at 22050 Hz is 1102 samples, and two bytes for each make 2204
    // bytes.
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), bytes = samples * 2;
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes, hence 36 plus the data for a 44-byte header.
    // The comma operator keeps the fields in file order.
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
        u32(rate * 2), u16(2), u16(16), out.write("data", 4), u32(bytes);
    std::string silence(bytes, '\0');
    out.write(silence.data(), bytes);
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("toyphone-sdl-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        writeWav(dir / "bg_Music.mp3", 2.0);
        writeWav(dir / "Pop.mp3", 0.05);
    }
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(SdlAudioTest, ChannelsTrackLoopingPausingStoppingAndFinishing) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio a(dir.string());
    ASSERT_TRUE(a.deviceOpen());
    a.preload("Pop.mp3");
    // The exact ids matter: they count up from 1 in order of play, and the test without a device
    // expects the same first id.
    int music = a.play("bg_Music.mp3", true, 0.2f);
    int pop = a.play("Pop.mp3");
    EXPECT_EQ(music, 1);
    EXPECT_EQ(pop, 2);
    EXPECT_TRUE(a.isLooping(music));
    EXPECT_FALSE(a.isLooping(pop));
    // A paused loop must still report itself as looping; only stopping ends that.
    a.pauseAll();
    EXPECT_TRUE(a.isLooping(music));
    a.resumeAll();
    a.stop(music);
    EXPECT_FALSE(a.isLooping(music));

    // More sounds at once than the first channel set holds: every looping one is still on.
    std::vector<int> loops;
    // All 40 are started before any is checked, so a later play that took over an earlier channel
    // would show up here.
    for (int i = 0; i < 40; ++i)
        loops.push_back(a.play("bg_Music.mp3", true));
    for (int id : loops)
        EXPECT_TRUE(a.isLooping(id)) << id;
    a.stopAll();
    a.update(1.0 / 60);
    for (int id : loops)
        EXPECT_FALSE(a.isLooping(id)) << id;
}

TEST_F(SdlAudioTest, MissingFileStillLoopsAsFarAsTheGameCanTell) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio a(dir.string());
    // The id of a sound that can't be loaded still has to work with isLooping and stop like a real
    // one.
    int id = a.play("NoSuch.mp3", true);
    EXPECT_TRUE(a.isLooping(id));
    a.stop(id);
    EXPECT_FALSE(a.isLooping(id));
}

TEST_F(SdlAudioTest, WithoutADeviceItBehavesLikeTheHeadlessEngine) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio a(dir.string());
    EXPECT_FALSE(a.deviceOpen());
    int music = a.play("bg_Music.mp3", true, 0.2f);
    EXPECT_EQ(music, 1);
    a.pauseAll();
    EXPECT_TRUE(a.isLooping(music));
    a.stopAll();
    EXPECT_FALSE(a.isLooping(music));
}

// Start-up decodes nothing: preloads wait for preloadNext, one file a call, and a missing one is
// named then (once), not when the game asked.
TEST_F(SdlAudioTest, PreloadsWaitForTheirTurn) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio a(dir.string());
    ASSERT_TRUE(a.deviceOpen());
    testing::internal::CaptureStderr();
    a.preload("NotYetDecoded.mp3");
    a.preload("Pop.mp3");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    // True means more files are waiting. The first call takes the missing file and leaves Pop.mp3,
    // the second empties the queue and returns false, and the third shows that an empty queue is
    // harmless.
    EXPECT_TRUE(a.preloadNext());
    EXPECT_FALSE(a.preloadNext());
    EXPECT_FALSE(a.preloadNext());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("NotYetDecoded.mp3 is missing"), std::string::npos) << err;
    int pop = a.play("Pop.mp3");
    EXPECT_TRUE(a.isActive(pop));
    a.update(0.2); // a one-shot ends after its own length (50 ms)
    EXPECT_FALSE(a.isActive(pop));
}

} // namespace
