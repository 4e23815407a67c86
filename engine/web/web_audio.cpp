/*
 * Forwards the audio engine's sound requests to the page's script, turning strings into C pointers
 * that the script decodes during the call. Whether the script's audio started is asked once, at
 * construction; if it did not, each request does nothing and a length query answers -1.
 */
#include "engine/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The page's audio part (Module.toyAudio) does the work; these are its doors.
EM_JS(int, toyAudioStart, (const char* url), { return Module.toyAudio.start(UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, toyAudioPlay, (int id, const char* file, int loop, double volume),
      { Module.toyAudio.play(id, UTF8ToString(file), loop != 0, volume); });
EM_JS(void, toyAudioPreload, (const char* file), { Module.toyAudio.preload(UTF8ToString(file)); });
EM_JS(void, toyAudioStop, (int id), { Module.toyAudio.stop(id); });
EM_JS(void, toyAudioStopAll, (), { Module.toyAudio.stopAll(); });
EM_JS(void, toyAudioPauseAll, (), { Module.toyAudio.pauseAll(); });
EM_JS(void, toyAudioResumeAll, (), { Module.toyAudio.resumeAll(); });
EM_JS(double, toyAudioLength, (const char* file), { return Module.toyAudio.length(UTF8ToString(file)); });

} // namespace

// The answer is kept for the object's lifetime; starting is not tried again.
WebAudio::WebAudio(const std::string& assetUrl) : available_(toyAudioStart(assetUrl.c_str()) != 0) {}

void WebAudio::startSound(int id, const std::string& file, bool loop, float volume) {
    if (!available_) return;
    // A volume of 1.5 plays as 1 and -0.2 as 0. NaN and infinities play at full volume, and NaN
    // has to be caught first because clamp would let it through.
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    toyAudioPlay(id, file.c_str(), loop ? 1 : 0, v);
}

void WebAudio::preloadSound(const std::string& file) {
    if (available_) toyAudioPreload(file.c_str());
}

void WebAudio::stopSound(int id) {
    if (available_) toyAudioStop(id);
}

void WebAudio::stopAllSounds() {
    if (available_) toyAudioStopAll();
}

void WebAudio::pauseAllSounds() {
    if (available_) toyAudioPauseAll();
}

void WebAudio::resumeAllSounds() {
    if (available_) toyAudioResumeAll();
}

double WebAudio::soundLength(const std::string& file) {
    return available_ ? toyAudioLength(file.c_str()) : -1;
}

} // namespace engine
