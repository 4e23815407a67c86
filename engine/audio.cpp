/*
 * Keeps the game's sounds in one map keyed by id, and passes calls on to the backend hooks before
 * reporting them. An entry leaves the map through a stop call, its countdown in update, or the
 * backend's finished.
 */
#include "engine/audio.h"

#include "engine/recorder.h"

#include <cmath>

namespace engine {

int AudioEngine::play(const std::string& file, bool loop, float volume) {
    int id = nextId_++;
    Sound s;
    s.loop = loop;
    if (!loop) {
        constexpr double kUnknownLength = 30.0;
        double len = soundLength(file);
        // NaN and infinity also fall back to 30, since neither would ever count down to zero.
        s.remaining = std::isfinite(len) && len >= 0 ? len : kUnknownLength;
    }
    // Stored before startSound, so a backend calling finished(id) from there finds an entry to
    // erase.
    sounds_[id] = s;
    startSound(id, file, loop, volume);
    recorder().sound(file, loop, volume, id);
    return id;
}

void AudioEngine::playAside(const std::string& file, float volume) {
    startSound(nextAsideId_--, file, false, volume);
}

void AudioEngine::preload(const std::string& file) {
    preloadSound(file);
    recorder().soundPreload(file);
}

bool AudioEngine::isLooping(int id) const {
    auto it = sounds_.find(id);
    return it != sounds_.end() && it->second.loop;
}

void AudioEngine::stop(int id) {
    // Aside ids are negative, so the game cannot stop those sounds here.
    if (id > 0) {
        sounds_.erase(id);
        stopSound(id);
    }
    recorder().soundStop(id);
}

void AudioEngine::stopAll() {
    sounds_.clear();
    stopAllSounds();
    recorder().soundStopAll();
}

void AudioEngine::pauseAll() {
    for (auto& [id, s] : sounds_)
        s.paused = true;
    pauseAllSounds();
    recorder().soundPauseAll();
}

void AudioEngine::resumeAll() {
    for (auto& [id, s] : sounds_)
        s.paused = false;
    resumeAllSounds();
    recorder().soundResumeAll();
}

void AudioEngine::update(double dt) {
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        Sound& s = it->second;
        if (!s.loop && !s.paused && s.remaining >= 0) {
            s.remaining -= dt;
            // With 0.5 s left and dt 0.2, the third update drops it.
            if (s.remaining <= 0) {
                it = sounds_.erase(it);
                continue;
            }
        }
        ++it;
    }
    // Runs after the loop, so finished() cannot invalidate its iterator.
    updateSounds();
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
