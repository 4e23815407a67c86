/*
 * Plays sounds on numbered mixer channels and remembers which sound id holds each one. startSound
 * takes a decoded chunk from the cache and a channel from freeChannel, then records the id;
 * updateSounds later polls the channels and passes the ids of ended sounds to finished. The voice
 * flag links the two threads: starting, stopping and polling sounds set it, and duckEffect reads
 * it while the mixer fills a music channel's buffer. Without a device open_ stays false and the
 * channel tables stay empty, so these calls do nothing.
 */
#include "engine/sdl/sdl_audio.h"

#include "engine/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace {
constexpr int kChannels = 32;
const char* kSoundKinds = "sounds.tsv";
} // namespace

SdlAudio::SdlAudio(std::string assetDir) : assetDir_(std::move(assetDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warnf("no audio device (%s); sounds are only counted, not heard", SDL_GetError());
        return;
    }
    // Mix_Init answers with the decoders it has ready. Lacking mp3 is only a warning, since other
    // formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        warnf("the mixer cannot decode mp3 (%s)", Mix_GetError());
    // One channel: every sound of the game is mono, and decoded sounds take half the memory so.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        warnf("no audio device (%s); sounds are only counted, not heard", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    int rate = 0, channels = 0;
    uint16_t format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels)) {
        // 16-bit mono at 44100 Hz gives 88200 bytes a second and 2 bytes a frame.
        bytesPerSecond_ = rate * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        frameBytes_ = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        // The dip works on 16-bit samples, what the mixer was opened with.
        if (format != AUDIO_S16SYS) frameBytes_ = 0;
    }
    ducks_.fill(MusicDuck(rate));
    // The mixer answers how many channels it really has; the tables take that size, so an index in
    // them is a channel number.
    channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 0);
    channelVoice_.assign(channelOwner_.size(), false);
    readSoundKinds();
}

void SdlAudio::readSoundKinds() {
    std::string path = assetDir_.empty() ? kSoundKinds : assetDir_ + "/" + kSoundKinds;
    std::ifstream in(path);
    if (!in) {
        warnf("%s is missing; the music does not dip under voices", path.c_str());
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // A line is file, tab, kind. The file must be spelled just as startSound gets it, since
        // the sets are searched by that string.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, kind;
        std::getline(fields, file, '\t');
        std::getline(fields, kind, '\t');
        if (kind == "voice") voices_.insert(file);
        if (kind == "music") music_.insert(file);
    }
}

void SdlAudio::noteVoices() {
    bool any = false;
    // The owner is checked too, because the voice mark of a stopped or ended channel stays set
    // until its next sound.
    for (size_t ch = 0; ch < channelOwner_.size(); ++ch)
        any = any || (channelVoice_[ch] && channelOwner_[ch] != 0 && Mix_Playing(static_cast<int>(ch)));
    voiceSounding_ = any;
}

// On the audio thread, for each buffer of a music channel: the dip, frame by frame.
void SdlAudio::duckEffect(int channel, void* stream, int length, void* self) {
    auto* audio = static_cast<SdlAudio*>(self);
    // frameBytes_ is 0 when the output is not 16-bit: the music then passes unchanged, and the
    // division below is never reached.
    if (channel < 0 || channel >= kMaxChannels || audio->frameBytes_ <= 0) return;
    MusicDuck& duck = audio->ducks_[static_cast<size_t>(channel)];
    bool voice = audio->voiceSounding_.load();
    auto* samples = static_cast<int16_t*>(stream);
    // length is in bytes: 2048 of them in 16-bit mono are 1024 frames of one sample.
    const int perFrame = audio->frameBytes_ / 2, frames = length / audio->frameBytes_;
    for (int f = 0; f < frames; ++f) {
        double g = duck.next(voice);
        for (int c = 0; c < perFrame; ++c) {
            int16_t& v = samples[f * perFrame + c];
            // The gain never exceeds 1, so the rounded value still fits 16 bits.
            v = static_cast<int16_t>(std::lround(v * g));
        }
    }
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback stops first, as the audio thread may still be reading the chunks freed next.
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
    // A failure is stored as well, so a bad file is tried and warned about once.
    cache_[file] = c;
    return c;
}

int SdlAudio::freeChannel() {
    int n = static_cast<int>(channelOwner_.size());
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) return ch; // paused channels count as playing, so they stay theirs
    // Channel numbers must stay below kMaxChannels, the size of ducks_.
    if (n >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(n * 2, kMaxChannels));
    channelOwner_.resize(static_cast<size_t>(grown), 0);
    channelVoice_.resize(static_cast<size_t>(grown), false);
    // The first new channel is the old count: growing from 32 to 64 gives channel 32.
    return grown > n ? n : -1;
}

double SdlAudio::soundLength(const std::string& file) {
    Mix_Chunk* c = open_ ? chunk(file) : nullptr;
    // 132300 bytes at 88200 a second last 1.5 s; -1 means the length is unknown.
    return c && bytesPerSecond_ > 0 ? static_cast<double>(c->alen) / bytesPerSecond_ : -1;
}

void SdlAudio::startSound(int id, const std::string& file, bool loop, float volume) {
    Mix_Chunk* c = open_ ? chunk(file) : nullptr;
    int ch = c ? freeChannel() : -1;
    if (ch >= 0) ch = Mix_PlayChannel(ch, c, loop ? -1 : 0);
    if (ch < 0) return; // unheard, but the game still sees a sound that plays (and loops)
    // clamp would let a NaN through, so a volume that is not finite plays at full. 0.25 becomes 32
    // of the mixer's 128.
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    int& owner = channelOwner_[static_cast<size_t>(ch)];
    // Without this the old id would never be reported, since updateSounds would find the channel
    // playing again.
    if (owner != 0) finished(owner); // the channel's last sound ended before this frame noticed
    owner = id;
    channelVoice_[static_cast<size_t>(ch)] = voices_.count(file) != 0;
    if (music_.count(file)) {
        // A music channel starts at the gain the others have now, so a restart does not jump.
        ducks_[static_cast<size_t>(ch)] = MusicDuck(bytesPerSecond_ / std::max(1, frameBytes_));
        if (voiceSounding_) ducks_[static_cast<size_t>(ch)].next(true);
        // The mixer drops a channel's effects when its sound ends, so each start registers the dip
        // anew.
        Mix_RegisterEffect(ch, &SdlAudio::duckEffect, nullptr, this);
    }
    if (channelVoice_[static_cast<size_t>(ch)]) voiceSounding_ = true;
}

void SdlAudio::preloadSound(const std::string& file) {
    // A file queued twice is harmless: its second turn finds it in the cache.
    if (open_ && !cache_.count(file)) preloads_.push_back(file);
}

bool SdlAudio::preloadNext() {
    if (preloads_.empty()) return false;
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
    // Comes after the loop, so the music starts to rise again once the last voice has ended.
    noteVoices();
}

void SdlAudio::stopSound(int id) {
    auto it = std::find(channelOwner_.begin(), channelOwner_.end(), id);
    // A sound that got no channel, or has already ended, has nothing to halt.
    if (it == channelOwner_.end()) return;
    Mix_HaltChannel(static_cast<int>(it - channelOwner_.begin()));
    *it = 0;
    noteVoices();
}

void SdlAudio::stopAllSounds() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
    voiceSounding_ = false;
}

void SdlAudio::pauseAllSounds() {
    // Paused channels still count as playing, so updateSounds does not report them as ended.
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllSounds() {
    if (open_) Mix_Resume(-1);
}

} // namespace engine
