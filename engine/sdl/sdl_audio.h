#pragma once
// The desktop audio engine on SDL2_mixer. Every sound, music included, is a decoded chunk on a mixer
// channel, so stop-all and pause-all cover the music as well. The base keeps the ids and their states;
// a sound that finds no channel, or no audio device at all (a machine without sound, a CI box, after
// one log line), is only counted, as headless. Main thread only.
#include "engine/audio.h"

#include <map>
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

    std::string assetDir_;
    bool open_ = false;
    int bytesPerSecond_ = 0;
    std::map<std::string, Mix_Chunk*> cache_; // null entries remember files that failed to load
    std::vector<std::string> preloads_;       // queued, decoded by preloadNext
    std::vector<int> channelOwner_;           // id per channel, 0 = none
};

} // namespace engine
