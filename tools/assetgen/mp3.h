// MP3 encoding (44.1 kHz mono) of a synthesised buffer, with the encoder's gapless-playback header so
// decoders that honour it drop the encoder delay and padding (loops stay seamless).
#pragma once

#include "synth.h"

#include <string>
#include <vector>

// Returns the mp3 bytes, or an empty vector and a message in error.
std::vector<unsigned char> encodeMp3(const synth::Samples& samples, std::string& error, int kbps = 96);
