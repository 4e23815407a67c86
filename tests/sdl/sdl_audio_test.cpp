#include "engine/sdl/music_duck.h"
#include "engine/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::SdlAudio;

namespace {

// A short mono 16-bit WAV of silence, or of a steady tone; the mixer decodes WAV with the same call as mp3.
void writeWav(const fs::path& p, double seconds, double toneLevel = 0) {
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), bytes = samples * 2;
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
        u32(rate * 2), u16(2), u16(16), out.write("data", 4), u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) {
        // 441 Hz fits the loop a whole number of times, so the tone loops without a seam.
        auto v = static_cast<int16_t>(std::lround(toneLevel * 32767 * std::sin(2 * M_PI * 441.0 * i / rate)));
        out.write(reinterpret_cast<const char*>(&v), 2);
    }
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

namespace {

// The dip's ramps on their own: down to -6 dB in a tenth of a second, back over half a second.
TEST(MusicDuck, DipsBySixDecibelsAndComesBackOverHalfASecond) {
    struct Step {
        bool voice;
        double seconds, gainAfter;
    } steps[] = {{false, 0.2, 1.0},   {true, 0.05, 0.75}, {true, 0.05, 0.5}, {true, 1.0, 0.5},
                 {false, 0.25, 0.75}, {false, 0.25, 1.0}, {false, 1.0, 1.0}};
    engine::MusicDuck duck(1000);
    for (const auto& s : steps) {
        for (int i = 0; i < int(std::lround(s.seconds * 1000)); ++i)
            duck.next(s.voice);
        EXPECT_NEAR(duck.gain(), s.gainAfter, 0.01) << s.voice << " " << s.seconds;
    }
}

class MusicUnderVoices : public SdlAudioTest {
  protected:
    void SetUp() override {
        SdlAudioTest::SetUp();
        writeWav(dir / "bg_Music.mp3", 2.0, 0.5);
        writeWav(dir / "Hello.mp3", 0.4);
        std::ofstream(dir / "sounds.tsv") << "# file\tkind\nbg_Music.mp3\tmusic\nHello.mp3\tvoice\t0.5\t0\n"
                                          << "Pop.mp3\tsound\n";
    }
    // Runs the game's frames for a while, as the window does.
    static void frames(SdlAudio& a, double seconds) {
        for (int i = 0; i < int(seconds * 100); ++i) {
            a.update(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_F(MusicUnderVoices, AVoiceLineIsKnownWhileItSounds) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio a(dir.string());
    ASSERT_TRUE(a.deviceOpen());
    a.play("bg_Music.mp3", true);
    a.play("Pop.mp3");
    EXPECT_FALSE(a.voiceSounding());
    int voice = a.play("Hello.mp3");
    EXPECT_TRUE(a.voiceSounding());
    a.stop(voice);
    EXPECT_FALSE(a.voiceSounding());
    a.play("Hello.mp3");
    frames(a, 0.8); // it ends by itself
    EXPECT_FALSE(a.voiceSounding());
}

// What the device is given, written to a file by SDL's disk driver: the steady music dips by 6 dB
// while the voice sounds and comes back to its level over about half a second.
TEST_F(MusicUnderVoices, TheMusicDipsUnderAVoiceAndComesBack) {
    fs::path raw = dir / "out.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
        SdlAudio a(dir.string());
        ASSERT_TRUE(a.deviceOpen());
        a.play("bg_Music.mp3", true);
        frames(a, 0.5);
        a.play("Hello.mp3");
        frames(a, 1.6);
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> out;
    for (int16_t v; in.read(reinterpret_cast<char*>(&v), 2);)
        out.push_back(v);
    const size_t window = 441; // 10 ms at the mixer's 44.1 kHz
    std::vector<double> level;
    for (size_t at = 0; at + window <= out.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(out[i]) * out[i];
        level.push_back(std::sqrt(sum / window));
    }
    ASSERT_GT(level.size(), 150u);
    double full = level[20], lowest = *std::min_element(level.begin() + 20, level.end());
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(20 * std::log10(lowest / full), -6.0, 1.0);
    EXPECT_NEAR(level.back() / full, 1.0, 0.05) << "the music came back to its level";
    // From the last dipped window to the first one at 95 %: the way back takes about half a second.
    size_t lastDipped = 0;
    for (size_t i = 20; i < level.size(); ++i)
        if (level[i] < full * 0.52) lastDipped = i;
    ASSERT_GT(lastDipped, 0u);
    size_t back = lastDipped;
    while (back < level.size() && level[back] < full * 0.95)
        ++back;
    double seconds = double(back - lastDipped) * window / 44100;
    EXPECT_GT(seconds, 0.35);
    EXPECT_LT(seconds, 0.6);
}

} // namespace
