/*
 * Plays the game's sounds on mixer channels and tells the game when they end. startSound takes
 * decoded data from the cache, finds a free channel and notes the sound's id in channelOwner_;
 * updateSounds later polls the channels and passes ended ids to finished. An owner of 0 marks a
 * channel without a sound, so ids must not be 0. If no device opens, open_ stays false and nothing
 * is loaded or played.
 */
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
    // One channel: every sound of the game is mono, and decoded sounds take half the memory so.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        warnf("no audio device (%s); sounds are only counted, not heard", Mix_GetError());
        // Undone here because the destructor does nothing while open_ is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    int rate = 0, channels = 0;
    uint16_t format = 0;
    // Uses the format the device really has, to which sounds are converted on loading. 44100 Hz,
    // mono, 16 bits gives 88200 bytes per second, so soundLength reports 2 s for 176400 bytes.
    if (Mix_QuerySpec(&rate, &format, &channels))
        bytesPerSecond_ = rate * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 0);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback must stop before the chunks are freed, as channels play straight from them.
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
    // A failure is kept as null, so a bad file is tried and warned about only once.
    cache_[file] = c;
    return c;
}

int SdlAudio::freeChannel() {
    int n = static_cast<int>(channelOwner_.size());
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) return ch; // paused channels count as playing, so they stay theirs
    if (n >= kMaxChannels) return -1;
    // When all channels are busy their number doubles, from 32 up to 256; index n is then the
    // first new one.
    int grown = Mix_AllocateChannels(std::min(n * 2, kMaxChannels));
    channelOwner_.resize(static_cast<size_t>(grown), 0);
    return grown > n ? n : -1;
}

double SdlAudio::soundLength(const std::string& file) {
    Mix_Chunk* c = open_ ? chunk(file) : nullptr;
    return c && bytesPerSecond_ > 0 ? static_cast<double>(c->alen) / bytesPerSecond_ : -1;
}

void SdlAudio::startSound(int id, const std::string& file, bool loop, float volume) {
    Mix_Chunk* c = open_ ? chunk(file) : nullptr;
    int ch = c ? freeChannel() : -1;
    if (ch >= 0) ch = Mix_PlayChannel(ch, c, loop ? -1 : 0);
    if (ch < 0) return; // unheard, but the game still sees a sound that plays (and loops)
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    // A channel keeps its volume from sound to sound, so it is set on each start; 0.5 becomes 64
    // of 128.
    Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    int& owner = channelOwner_[static_cast<size_t>(ch)];
    if (owner != 0) finished(owner); // the channel's last sound ended before this frame noticed
    owner = id;
}

void SdlAudio::preloadSound(const std::string& file) {
    if (open_ && !cache_.count(file)) preloads_.push_back(file);
}

bool SdlAudio::preloadNext() {
    if (preloads_.empty()) return false;
    // Loads one file per call, so the work can be spread over frames. A name queued twice is
    // simply found in the cache.
    chunk(preloads_.front());
    preloads_.erase(preloads_.begin());
    return !preloads_.empty();
}

void SdlAudio::updateSounds() {
    for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        int& owner = channelOwner_[ch];
        if (owner == 0 || Mix_Playing(static_cast<int>(ch))) continue;
        finished(owner);
        owner = 0;
    }
}

void SdlAudio::stopSound(int id) {
    // A stopped sound is not passed to finished: clearing its owner makes updateSounds skip the
    // channel. Without a device the list is empty and nothing is found.
    auto it = std::find(channelOwner_.begin(), channelOwner_.end(), id);
    if (it == channelOwner_.end()) return;
    Mix_HaltChannel(static_cast<int>(it - channelOwner_.begin()));
    *it = 0;
}

void SdlAudio::stopAllSounds() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

void SdlAudio::pauseAllSounds() {
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllSounds() {
    if (open_) Mix_Resume(-1);
}

} // namespace engine
