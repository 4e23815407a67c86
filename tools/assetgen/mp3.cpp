/*
 * Converts between mono float samples and MP3: encodeMp3 uses LAME to build a constant-bitrate
 * file in memory, and decodeMp3 uses mpg123 to read a file back as floats. The Info frame written
 * by the encoder lets the gapless decoder trim the padding that MP3 encoding adds.
 */
#include "mp3.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>

std::vector<unsigned char> encodeMp3(const synth::Samples& samples, std::string& error, int kbps) {
    std::vector<unsigned char> out;
    lame_t lame = lame_init();
    if (!lame) {
        error = "mp3 encoder failed to start";
        return out;
    }
    lame_set_in_samplerate(lame, synth::kRate);
    lame_set_out_samplerate(lame, synth::kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1); // the Info frame carries delay and padding for gapless decoders
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        error = "mp3 encoder rejected its settings";
        return out;
    }
    std::vector<short> pcm(samples.size());
    // Clamping comes first because a sample of 1.5 would scale to 49150.5, beyond what a short
    // holds. In range, 0.5 becomes 16384 and -1 becomes -32767.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));

    const int chunk = 8192;
    // LAME's documented worst case for one call, here 17440 bytes; it also covers the 7200 bytes
    // the flush may need.
    std::vector<unsigned char> buf(static_cast<size_t>(1.25 * chunk + 7200));
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        int n = static_cast<int>(std::min<size_t>(chunk, pcm.size() - at));
        int got =
            lame_encode_buffer(lame, pcm.data() + at, nullptr, n, buf.data(), static_cast<int>(buf.size()));
        if (got < 0) {
            error = "mp3 encoding failed (" + std::to_string(got) + ")";
            lame_close(lame);
            return {};
        }
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    int got = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
    if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);

    // The first frame was reserved for the Info tag; fill it in now that the totals are known.
    std::vector<unsigned char> tag(2880);
    // Must run after the flush and before the close. The tag overwrites the reserved bytes at the
    // front, so the length of the output does not change.
    size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag.begin(), tag.begin() + tagSize, out.begin());
    lame_close(lame);
    if (out.empty()) error = "mp3 encoder produced no data";
    return out;
}

DecodedMp3 decodeMp3(const std::string& path) {
    DecodedMp3 out;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return out.error = "no mp3 decoder", out;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_FLOAT, 0);
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        out.error = mpg123_strerror(h);
        mpg123_delete(h);
        return out;
    }
    int encoding = 0;
    mpg123_getformat(h, &out.rate, &out.channels, &encoding);
    std::vector<unsigned char> buf(16384);
    size_t done = 0;
    int rc;
    // A final read can deliver data together with a code other than OK, so done > 0 keeps that
    // last block from being lost.
    while ((rc = mpg123_read(h, buf.data(), buf.size(), &done)) == MPG123_OK || rc == MPG123_NEW_FORMAT ||
           done > 0) {
        const float* f = reinterpret_cast<const float*>(buf.data());
        // Keeps the first channel of interleaved data: with two channels it takes f[0], f[2], f[4]
        // and so on.
        size_t n = done / sizeof(float), step = static_cast<size_t>(std::max(1, out.channels));
        for (size_t i = 0; i < n; i += step)
            out.samples.push_back(f[i]);
        if (rc == MPG123_DONE) break;
        done = 0;
    }
    // Samples decoded before an error stay in the result beside the message.
    if (rc != MPG123_DONE && rc != MPG123_OK) out.error = mpg123_strerror(h);
    mpg123_close(h);
    mpg123_delete(h);
    return out;
}
