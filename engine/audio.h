#pragma once
// The audio engine the game plays its sounds through. Ids start at 1 and never repeat, so 0 can mean
// "no sound" in the game's own variables. Every call the game makes is reported to recorder() here,
// once, whatever the implementation behind it. The base keeps every sound's state on the game clock
// (looping, paused, how long a one-shot has left); a backend only makes the sound heard, or not.
#include <functional>
#include <map>
#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    int play(const std::string& file, bool loop = false, float volume = 1.0f);
    // A one-shot of the host's own (a card the Java side shows), heard like the game's sounds but not
    // one of them: it takes no id of the game's, is in no state the game can ask about and is not
    // reported. Stop-all and pause-all still cover it.
    void playAside(const std::string& file, float volume = 1.0f);
    void preload(const std::string& file);
    // True for a looping sound that is playing or paused.
    bool isLooping(int id) const;
    bool isActive(int id) const { return sounds_.count(id) != 0; } // playing or paused
    void stop(int id); // 0 and unknown ids: reported, nothing stops
    void stopAll();    // the music too
    void pauseAll();
    void resumeAll();
    // Advances the game clock by dt seconds (once per frame): a one-shot ends after its length (a
    // length the backend cannot tell counts as 30 s, so a long run does not keep every sound).
    void update(double dt);

  protected:
    // The backend's side of each call; `id` is already in the bookkeeping when startSound runs.
    virtual void startSound(int id, const std::string& file, bool loop, float volume) = 0;
    virtual void preloadSound(const std::string& file) = 0;
    virtual void stopSound(int id) = 0;
    virtual void stopAllSounds() = 0;
    virtual void pauseAllSounds() = 0;
    virtual void resumeAllSounds() = 0;
    // Seconds of `file` (< 0: unknown), asked once when a one-shot starts.
    virtual double soundLength(const std::string& /*file*/) { return -1; }
    // Once a frame, after the game clock moved.
    virtual void updateSounds() {}
    // The backend saw `id` end by itself.
    void finished(int id) { sounds_.erase(id); }

  private:
    struct Sound {
        bool loop = false;
        bool paused = false;
        double remaining = -1; // seconds left of a one-shot; loops: -1
    };
    int nextId_ = 1;
    int nextAsideId_ = -1; // the host's own sounds count down, apart from the game's
    std::map<int, Sound> sounds_;
};

// The headless audio engine: no sound, only the ids and their states on the game clock. A one-shot
// sound ends after its length when a length lookup is given (a lookup answering < 0 means unknown);
// without one it counts as unknown, which no game logic can tell apart.
class RecordingAudio : public AudioEngine {
  public:
    using LengthLookup = std::function<double(const std::string& file)>;
    explicit RecordingAudio(LengthLookup length = {}) : length_(std::move(length)) {}

  protected:
    void startSound(int, const std::string&, bool, float) override {}
    void preloadSound(const std::string&) override {}
    void stopSound(int) override {}
    void stopAllSounds() override {}
    void pauseAllSounds() override {}
    void resumeAllSounds() override {}
    double soundLength(const std::string& file) override { return length_ ? length_(file) : -1; }

  private:
    LengthLookup length_;
};

AudioEngine& audio();
void setAudio(AudioEngine* a); // not owned; null restores a RecordingAudio without lengths

} // namespace engine
