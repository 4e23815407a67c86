#pragma once
// The audio engine the game plays its sounds through. Ids start at 1 and never repeat, so 0 can mean
// "no sound" in the game's own variables. Every call the game makes is reported to recorder() here,
// once, whatever the implementation behind it.
#include <functional>
#include <map>
#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    int play(const std::string& file, bool loop = false, float volume = 1.0f);
    void preload(const std::string& file);
    // True for a looping sound that is playing or paused.
    virtual bool isLooping(int id) const = 0;
    void stop(int id); // 0 and unknown ids: reported, nothing stops
    void stopAll();    // the music too
    void pauseAll();
    void resumeAll();
    // Advances the implementation's clock by dt game seconds (once per frame).
    virtual void update(double /*dt*/) {}

  protected:
    virtual void startSound(int id, const std::string& file, bool loop, float volume) = 0;
    virtual void preloadSound(const std::string& file) = 0;
    virtual void stopSound(int id) = 0;
    virtual void stopAllSounds() = 0;
    virtual void pauseAllSounds() = 0;
    virtual void resumeAllSounds() = 0;

  private:
    int nextId_ = 1;
};

// The headless audio engine: no sound, only the ids and their states on the game clock. A one-shot
// sound ends after its length when a length lookup is given (a lookup answering < 0 means unknown);
// without one it stays "playing", which no game logic can tell apart.
class RecordingAudio : public AudioEngine {
  public:
    using LengthLookup = std::function<double(const std::string& file)>;
    explicit RecordingAudio(LengthLookup length = {}) : length_(std::move(length)) {}

    bool isLooping(int id) const override;
    bool isActive(int id) const { return sounds_.count(id) != 0; } // playing or paused
    void update(double dt) override;

  protected:
    void startSound(int id, const std::string& file, bool loop, float volume) override;
    void preloadSound(const std::string&) override {}
    void stopSound(int id) override { sounds_.erase(id); }
    void stopAllSounds() override { sounds_.clear(); }
    void pauseAllSounds() override;
    void resumeAllSounds() override;

  private:
    struct Sound {
        bool loop = false;
        bool paused = false;
        double remaining = -1; // seconds left of a one-shot (unknown lengths count as 30 s); loops: -1
    };
    LengthLookup length_;
    std::map<int, Sound> sounds_;
};

AudioEngine& audio();
void setAudio(AudioEngine* a); // not owned; null restores a RecordingAudio without lengths

} // namespace engine
