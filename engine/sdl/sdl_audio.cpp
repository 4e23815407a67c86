#include "engine/sdl/sdl_audio.h"

#include "engine/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace engine {

namespace {
constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;
} // namespace

SdlAudio::SdlAudio(std::string assetDir) : assetDir_(std::move(assetDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warnf("no audio device (%s); sounds are only counted, not heard", SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        warnf("the mixer cannot decode mp3 (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warnf("no audio device (%s); sounds are only counted, not heard", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 0);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [file, c] : cache_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second;
    std::string path = assetDir_.empty() ? file : assetDir_ + "/" + file;
    Mix_Chunk* c = nullptr;
    if (::access(path.c_str(), R_OK) != 0)
        warnf("sound %s is missing", path.c_str());
    else if (!(c = Mix_LoadWAV(path.c_str())))
        warnf("sound %s cannot be decoded (%s)", path.c_str(), Mix_GetError());
    cache_[file] = c;
    return c;
}

bool SdlAudio::owns(int id, const Playing& p) const {
    return channelOwner_[static_cast<size_t>(p.channel)] == id && Mix_Playing(p.channel);
}

int SdlAudio::freeChannel() {
    int n = static_cast<int>(channelOwner_.size());
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) return ch; // paused channels count as playing, so they stay theirs
    if (n >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(n * 2, kMaxChannels));
    channelOwner_.resize(static_cast<size_t>(grown), 0);
    return grown > n ? n : -1;
}

void SdlAudio::startSound(int id, const std::string& file, bool loop, float volume) {
    Mix_Chunk* c = open_ ? chunk(file) : nullptr;
    int ch = c ? freeChannel() : -1;
    if (ch >= 0) ch = Mix_PlayChannel(ch, c, loop ? -1 : 0);
    if (ch < 0) {
        // Unheard, but the game still sees a sound that plays (and loops), as it would headless.
        RecordingAudio::startSound(id, file, loop, volume);
        return;
    }
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    if (int previous = channelOwner_[static_cast<size_t>(ch)]) playing_.erase(previous);
    channelOwner_[static_cast<size_t>(ch)] = id;
    playing_[id] = {ch, loop};
}

void SdlAudio::preloadSound(const std::string& file) {
    if (open_) chunk(file);
}

bool SdlAudio::isLooping(int id) const {
    auto it = playing_.find(id);
    if (it != playing_.end()) return it->second.loop && owns(id, it->second);
    return RecordingAudio::isLooping(id);
}

void SdlAudio::update(double dt) {
    RecordingAudio::update(dt);
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (owns(it->first, it->second)) {
            ++it;
            continue;
        }
        channelOwner_[static_cast<size_t>(it->second.channel)] = 0;
        it = playing_.erase(it);
    }
}

void SdlAudio::stopSound(int id) {
    RecordingAudio::stopSound(id);
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    if (owns(id, it->second)) Mix_HaltChannel(it->second.channel);
    channelOwner_[static_cast<size_t>(it->second.channel)] = 0;
    playing_.erase(it);
}

void SdlAudio::stopAllSounds() {
    RecordingAudio::stopAllSounds();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    playing_.clear();
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

void SdlAudio::pauseAllSounds() {
    RecordingAudio::pauseAllSounds();
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllSounds() {
    RecordingAudio::resumeAllSounds();
    if (open_) Mix_Resume(-1);
}

} // namespace engine
