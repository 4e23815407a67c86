#pragma once
// The music's gain under voices: while a voice line sounds the music dips by 6 dB within a tenth of a
// second, and after it comes back up over half a second. Advanced frame by frame on the audio thread,
// so the change is smooth inside every buffer.
#include <algorithm>

namespace engine {

class MusicDuck {
  public:
    static constexpr double kDipped = 0.5;      // -6 dB
    static constexpr double kDipSeconds = 0.1;  // from full to dipped
    static constexpr double kBackSeconds = 0.5; // from dipped to full

    explicit MusicDuck(int rate = 44100) : rate_(rate > 0 ? rate : 44100) {}
    // The gain for the next frame, moving towards dipped while a voice sounds, towards 1 otherwise.
    double next(bool voiceSounding) {
        if (voiceSounding)
            gain_ = std::max(kDipped, gain_ - (1 - kDipped) / (kDipSeconds * rate_));
        else
            gain_ = std::min(1.0, gain_ + (1 - kDipped) / (kBackSeconds * rate_));
        return gain_;
    }
    double gain() const { return gain_; }

  private:
    double rate_;
    double gain_ = 1;
};

} // namespace engine
