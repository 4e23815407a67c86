#pragma once
// The desktop audio engine on SDL2_mixer. Every sound, music included, is a decoded chunk on a mixer
// channel, so stop-all and pause-all cover the music as well. Music dips under voices (MusicDuck): the
// asset folder's sounds.tsv, which the asset generator writes from the catalogue, says which files are
// "voice" and which "music" (without it nothing dips, after one log line); the game sees no difference. The
// base keeps the ids and their states; a sound that finds no channel, or no audio device at all (a machine
// without sound, a CI box, after one log line), is only counted, as headless. Main thread only.
#include "engine/audio.h"
#include "engine/sdl/music_duck.h"

#include <array>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlAudio : public AudioEngine {
  public:
    // Sound files are looked up under `assetDir`.
    explicit SdlAudio(std::string assetDir);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool deviceOpen() const { return open_; }
    // Preloads only queue their files, so starting up decodes nothing; this decodes the next one
    // (a sound played before its turn is decoded then). Answers whether more are waiting.
    bool preloadNext();
    // Whether a voice line is sounding now, which the music dips under (for tests).
    bool voiceSounding() const { return voiceSounding_.load(); }

  protected:
    void startSound(int id, const std::string& file, bool loop, float volume) override;
    void preloadSound(const std::string& file) override;
    void stopSound(int id) override;
    void stopAllSounds() override;
    void pauseAllSounds() override;
    void resumeAllSounds() override;
    double soundLength(const std::string& file) override;
    void updateSounds() override;

  private:
    Mix_Chunk* chunk(const std::string& file); // decoded once, then from the cache; null if unusable
    int freeChannel();
    void readSoundKinds();
    void noteVoices(); // sets voiceSounding_ from the channels playing voices
    static void duckEffect(int channel, void* stream, int length, void* self);

    static constexpr int kMaxChannels = 256;

    std::string assetDir_;
    bool open_ = false;
    int bytesPerSecond_ = 0;
    std::map<std::string, Mix_Chunk*> cache_;   // null entries remember files that failed to load
    std::vector<std::string> preloads_;         // queued, decoded by preloadNext
    std::vector<int> channelOwner_;             // id per channel, 0 = none
    std::set<std::string> voices_, music_;      // files by kind, from sounds.tsv
    std::vector<bool> channelVoice_;            // the channel plays a voice line
    std::atomic<bool> voiceSounding_{false};    // read by the audio thread
    std::array<MusicDuck, kMaxChannels> ducks_; // a music channel's gain, audio thread only
    int frameBytes_ = 2;                        // of the mixer's output (16-bit samples x channels)
};

} // namespace engine
