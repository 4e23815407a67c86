/*
 * Drives RecordingAudio through starts, stops, pauses and clock steps, then checks the ids it
 * hands out, what it reports as active or looping, and the lines it records. Time moves only
 * through update(), so no test waits for real playback. Where the recorded lines matter, a
 * CaptureRecorder is made before the first sound and emptied with take() at the end.
 */
#include "engine/audio.h"

#include "capture_recorder.h"

#include <gtest/gtest.h>

using engine::RecordingAudio;

TEST(RecordingAudio, IdsStartAtOneNeverRepeatAndStopZeroIsANoOp) {
    testing_support::CaptureRecorder rec;
    RecordingAudio a;
    int music = a.play("bg_Music.mp3", true, 0.2f);
    int first = a.play("Pop.mp3");
    // Stopped before the next play, so that an id being reused would show up as a second 2.
    a.stop(first);
    int second = a.play("Pop.mp3");
    EXPECT_EQ(music, 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
    // Neither id belongs to a playing sound: the others play on, yet each call still records its
    // sound_stop line.
    a.stop(0);
    a.stop(99);
    EXPECT_TRUE(a.isLooping(music));
    EXPECT_TRUE(a.isActive(second));
    EXPECT_FALSE(a.isLooping(0));
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"sound bg_Music.mp3 loop=1 volume=0.2 id=1",
                                                    "sound Pop.mp3 loop=0 volume=1 id=2", "sound_stop 2",
                                                    "sound Pop.mp3 loop=0 volume=1 id=3", "sound_stop 0",
                                                    "sound_stop 99"}));
}

TEST(RecordingAudio, LoopStaysLoopingWhilePausedAndStopAllEndsTheMusic) {
    RecordingAudio a;
    int music = a.play("bg_Music.mp3", true, 0.2f);
    a.pauseAll();
    a.update(10);
    EXPECT_TRUE(a.isLooping(music));
    a.resumeAll();
    EXPECT_TRUE(a.isLooping(music));
    a.stopAll();
    EXPECT_FALSE(a.isLooping(music));
    EXPECT_FALSE(a.isActive(music));
}

TEST(RecordingAudio, OneShotEndsAfterItsLengthOnTheGameClockButNotWhilePaused) {
    // The function passed in gives a file's length in seconds; the negative value stands for a
    // length it cannot tell.
    RecordingAudio a([](const std::string& f) { return f == "Pop.mp3" ? 0.5 : -1.0; });
    int pop = a.play("Pop.mp3");
    int unknown = a.play("Unknown.mp3");
    int loop = a.play("Pop.mp3", true);
    a.update(0.3);
    a.pauseAll();
    a.update(5);
    EXPECT_TRUE(a.isActive(pop));
    a.resumeAll();
    // Only unpaused time counts: 0.3 + 0.1 leaves the 0.5 s sound active, the 5 s under pause add
    // nothing, and the next 0.1 ends it.
    a.update(0.1);
    EXPECT_TRUE(a.isActive(pop));
    a.update(0.1);
    EXPECT_FALSE(a.isActive(pop));
    EXPECT_TRUE(a.isActive(unknown)); // a length it cannot tell is taken as 30 s
    a.update(30);
    EXPECT_FALSE(a.isActive(unknown));
    // The loop uses the same 0.5 s file, but its length does not end it.
    a.update(100);
    EXPECT_TRUE(a.isLooping(loop));
}

// The host's own sound (a card of the Java side's) reaches the backend but not the game: the game's
// next id, its bookkeeping and the recorder are as if it never played.
TEST(AudioEngine, ASoundAsideIsHeardButIsNotOneOfTheGames) {
    // Notes what reaches the backend, from play() and playAside() alike, so the two paths can be
    // compared.
    struct Backend : RecordingAudio {
        std::vector<std::pair<int, std::string>> started;
        void startSound(int id, const std::string& file, bool, float) override {
            started.emplace_back(id, file);
        }
    };
    testing_support::CaptureRecorder rec;
    Backend a;
    int first = a.play("Pop.mp3");
    a.playAside("Girl_Happy_Giggle.mp3");
    a.playAside("Girl_Happy_Giggle.mp3");
    int second = a.play("Pop.mp3");
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(a.started.size(), 4u);
    EXPECT_EQ(a.started[1].second, "Girl_Happy_Giggle.mp3");
    // Negative ids cannot collide with the game's, which count up from 1.
    EXPECT_LT(a.started[1].first, 0);
    EXPECT_NE(a.started[1].first, a.started[2].first); // two asides are told apart by the backend
    EXPECT_FALSE(a.isActive(a.started[1].first));
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"sound Pop.mp3 loop=0 volume=1 id=1",
                                                    "sound Pop.mp3 loop=0 volume=1 id=2"}));
}
