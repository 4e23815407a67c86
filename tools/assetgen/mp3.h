// MP3 encoding (44.1 kHz mono) of a synthesised buffer, with the encoder's gapless-playback header so
// decoders that honour it drop the encoder delay and padding (loops stay seamless).
#pragma once

#include "synth.h"

#include <string>
#include <vector>

// Returns the mp3 bytes, or an empty vector and a message in error.
std::vector<unsigned char> encodeMp3(const synth::Samples& samples, std::string& error, int kbps = 96);

// A decoded mp3: float samples (the first channel's when there are more), gapless as the header says.
struct DecodedMp3 {
    synth::Samples samples;
    long rate = 0;
    int channels = 0;
    std::string error; // empty when it decoded
    double seconds() const { return rate ? double(samples.size()) / double(rate) : 0; }
};
DecodedMp3 decodeMp3(const std::string& path);
