#pragma once
// The browser's audio engine on Web Audio: every sound file is fetched and decoded by the browser the
// first time it is preloaded or played, then played from its buffer (a looping sound loops without a
// gap). A browser starts its audio muted until the first tap (the page resumes it then); a one-shot
// asked for while it is muted is only counted. Without Web Audio (one console line) every sound is only
// counted, as headless. The page's script (toyphone.js's audio part) does the work; main thread only.
#include "engine/audio.h"

#include <string>

namespace engine {

class WebAudio : public AudioEngine {
  public:
    // Sound files are fetched from `assetUrl` + "/" + file.
    explicit WebAudio(const std::string& assetUrl);
    bool available() const { return available_; }
    // The page saw sound `id` end by itself.
    void ended(int id) { finished(id); }

  protected:
    void startSound(int id, const std::string& file, bool loop, float volume) override;
    void preloadSound(const std::string& file) override;
    void stopSound(int id) override;
    void stopAllSounds() override;
    void pauseAllSounds() override;
    void resumeAllSounds() override;
    double soundLength(const std::string& file) override;

  private:
    bool available_ = false;
};

} // namespace engine
