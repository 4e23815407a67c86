#include "engine/audio.h"

#include "engine/recorder.h"

#include <cmath>

namespace engine {

int AudioEngine::play(const std::string& file, bool loop, float volume) {
    int id = nextId_++;
    startSound(id, file, loop, volume);
    recorder().sound(file, loop, volume, id);
    return id;
}

void AudioEngine::preload(const std::string& file) {
    preloadSound(file);
    recorder().soundPreload(file);
}

void AudioEngine::stop(int id) {
    if (id > 0) stopSound(id);
    recorder().soundStop(id);
}

void AudioEngine::stopAll() {
    stopAllSounds();
    recorder().soundStopAll();
}

void AudioEngine::pauseAll() {
    pauseAllSounds();
    recorder().soundPauseAll();
}

void AudioEngine::resumeAll() {
    resumeAllSounds();
    recorder().soundResumeAll();
}

bool RecordingAudio::isLooping(int id) const {
    auto it = sounds_.find(id);
    return it != sounds_.end() && it->second.loop;
}

void RecordingAudio::startSound(int id, const std::string& file, bool loop, float) {
    Sound s;
    s.loop = loop;
    // A one-shot of unknown length is let go after a while, so a long headless run does not keep
    // every sound it ever played.
    constexpr double kUnknownLength = 30.0;
    if (!loop) {
        double len = length_ ? length_(file) : kUnknownLength;
        s.remaining = std::isfinite(len) && len >= 0 ? len : kUnknownLength;
    }
    sounds_[id] = s;
}

void RecordingAudio::update(double dt) {
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        Sound& s = it->second;
        if (!s.loop && !s.paused && s.remaining >= 0) {
            s.remaining -= dt;
            if (s.remaining <= 0) {
                it = sounds_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void RecordingAudio::pauseAllSounds() {
    for (auto& [id, s] : sounds_)
        s.paused = true;
}

void RecordingAudio::resumeAllSounds() {
    for (auto& [id, s] : sounds_)
        s.paused = false;
}

namespace {
RecordingAudio processAudio;
AudioEngine* currentAudio = &processAudio;
} // namespace

AudioEngine& audio() {
    return *currentAudio;
}

void setAudio(AudioEngine* a) {
    currentAudio = a ? a : &processAudio;
}

} // namespace engine
