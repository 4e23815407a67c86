#pragma once
// The desktop audio engine on SDL2_mixer. Every sound, music included, is a decoded chunk on a mixer
// channel, so stop-all and pause-all cover the music as well. When no audio device opens (a machine
// without sound, a CI box) it behaves exactly like the headless RecordingAudio, after one log line.
// Main thread only.
#include "engine/audio.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlAudio : public RecordingAudio {
  public:
    // Sound files are looked up under `assetDir`.
    explicit SdlAudio(std::string assetDir);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool deviceOpen() const { return open_; }
    bool isLooping(int id) const override;
    void update(double dt) override;

  protected:
    void startSound(int id, const std::string& file, bool loop, float volume) override;
    void preloadSound(const std::string& file) override;
    void stopSound(int id) override;
    void stopAllSounds() override;
    void pauseAllSounds() override;
    void resumeAllSounds() override;

  private:
    struct Playing {
        int channel;
        bool loop;
    };
    Mix_Chunk* chunk(const std::string& file); // decoded once, then from the cache; null if unusable
    int freeChannel();
    bool owns(int id, const Playing& p) const; // the channel still plays this id (not a later one)

    std::string assetDir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> cache_; // null entries remember files that failed to load
    std::map<int, Playing> playing_;          // ids on a channel; the rest live in RecordingAudio
    std::vector<int> channelOwner_;           // id per channel, 0 = none
};

} // namespace engine
