/*
 * Turns a line of text into speech samples by running an external speech program and decoding the
 * wave file it writes. A style is read from parameters, checked against fixed limits, then against
 * the voices the program itself lists; only then does speak start a run. The program's path and
 * voice list are looked up once and shared by the later checks and runs. Problems are reported as
 * text, with an empty string meaning there is none.
 */
#include "voice.h"

#include "process.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include <unistd.h>

namespace {

// The voices a catalogue line may ask for: all of them the speech program's own, installed with it.
const char* kProgram = "flite";
const char* kInstallHint = "install the package flite (scripts/deps.sh does)";
const char* kVoices[] = {"slt", "rms", "awb", "kal16", "kal"};

// Both ends of each range are accepted. The shift limit applies in either direction, and a pitch
// of 0 is allowed although it lies below the minimum.
constexpr double kMaxShift = 12, kMinPitch = 70, kMaxPitch = 400, kMinSpeed = 0.25, kMaxSpeed = 4;

// Each byte passes through uint8_t first, since a plain char of 0x80 or more may be negative and
// would smear ones over the higher bits. The caller must make sure that at + 3 is inside b.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// 16-bit PCM RIFF wave (the first channel) into samples; rate 0 when it is not one.
synth::Samples decodeWave(const std::string& b, int& rate) {
    rate = 0;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        size_t size = le32(b, at + 4), body = at + 8;
        // A chunk may claim more bytes than the file holds; the cut keeps the reads below inside
        // b.
        size = std::min(size, b.size() - body);
        // A header written before the length was known says 0: the rest is data.
        if (id == "data" && size == 0) size = b.size() - body;
        if (id == "fmt " && size >= 16) {
            if (le16(b, body) != 1) return {}; // not plain PCM
            channels = le16(b, body + 2);
            rate = static_cast<int>(le32(b, body + 4));
            bits = le16(b, body + 14);
        } else if (id == "data") {
            // A data chunk that comes before its fmt chunk ends up here too, because channels is
            // still 0.
            if (channels < 1 || bits != 16 || rate <= 0) break;
            synth::Samples s;
            // A frame holds one 16-bit sample per channel, so stereo steps 4 bytes and picks up
            // only the first channel.
            size_t step = 2 * static_cast<size_t>(channels);
            for (size_t i = body; i + 2 <= body + size; i += step)
                s.push_back(static_cast<float>(static_cast<int16_t>(le16(b, i))) / 32768.0f);
            return s;
        }
        // RIFF chunks are padded to an even length: a 5-byte body moves on by 6.
        at = body + size + (size & 1);
    }
    // An fmt chunk may have set the rate already, so it is cleared to signal failure.
    rate = 0;
    return {};
}

// The program's path and the voices it lists, asked once.
struct Installed {
    std::string program, voices;
};
const Installed& installed() {
    static std::once_flag once;
    static Installed found;
    // Threads arriving together wait for the first one's lookup. The answer lasts for the whole
    // process, so a program installed later is not noticed.
    std::call_once(once, [] {
        found.program = findProgram(kProgram);
        ProgramRun run;
        std::string error;
        // The spaces at both ends, with line breaks and tabs turned to spaces below, let a voice
        // be searched for as a whole word.
        if (!found.program.empty() && runProgram(found.program, {"-lv"}, "", run, error))
            found.voices = " " + run.out + " ";
        for (char& c : found.voices)
            if (c == '\n' || c == '\t') c = ' ';
    });
    return found;
}

bool knownVoice(const std::string& name) {
    for (const char* v : kVoices)
        if (name == v) return true;
    return false;
}

} // namespace

// A parameter that is not given keeps the style's default. Nothing is checked here; speak does
// that through voiceStyleProblem.
VoiceStyle VoiceStyle::from(const Params& p) {
    VoiceStyle style;
    style.voice = p.text("voice", style.voice);
    style.speed = p.number("speed", style.speed);
    style.shift = p.number("shift", style.shift);
    style.pitch = p.number("pitch", style.pitch);
    return style;
}

std::string voiceStyleProblem(const VoiceStyle& style) {
    char why[160] = "";
    if (!knownVoice(style.voice)) {
        std::string known;
        for (const char* v : kVoices)
            known += std::string(known.empty() ? "" : ", ") + v;
        return "unknown voice '" + style.voice + "' (the voices are " + known + ")";
    }
    // The tests are written as negated ranges so that NaN, which fails every comparison, is
    // rejected as well.
    if (!(style.speed >= kMinSpeed && style.speed <= kMaxSpeed))
        std::snprintf(why, sizeof why, "speed %g is out of range (%g to %g)", style.speed, kMinSpeed,
                      kMaxSpeed);
    else if (!(std::fabs(style.shift) <= kMaxShift))
        std::snprintf(why, sizeof why, "shift %g is out of range (-%g to %g semitones)", style.shift,
                      kMaxShift, kMaxShift);
    else if (!(style.pitch == 0 || (style.pitch >= kMinPitch && style.pitch <= kMaxPitch)))
        std::snprintf(why, sizeof why, "pitch %g is out of range (%g to %g Hz, or 0 for the voice's own)",
                      style.pitch, kMinPitch, kMaxPitch);
    return why;
}

std::string speechProgramMissing() {
    if (!installed().program.empty()) return "";
    return std::string("the speech program ") + kProgram + " is not on PATH: " + kInstallHint;
}

std::string voiceMissing(const std::string& voice) {
    const Installed& have = installed();
    if (have.program.empty())
        return "the voice '" + voice + "' is not installed: " + kProgram + " is not on PATH; " + kInstallHint;
    // With the spaces around it, "kal" does not match inside "kal16".
    if (have.voices.find(" " + voice + " ") == std::string::npos)
        return "the voice '" + voice + "' is not installed: " + kProgram + " -lv does not list it; " +
               kInstallHint;
    return "";
}

// On failure the returned speech has no samples and error says why.
Speech speak(const std::string& text, const VoiceStyle& style, std::string& error) {
    Speech speech;
    if (std::string problem = voiceStyleProblem(style); !problem.empty()) {
        error = problem;
        return speech;
    }
    if (std::string missing = voiceMissing(style.voice); !missing.empty()) {
        error = missing;
        return speech;
    }
    // Only the checked voice name and numbers go on the command line; the words travel on stdin.
    char stretch[64], pitch[64];
    // Stretch is the inverse of speed: speed 2 gives 0.5000 and speed 0.25 gives 4.0000. The range
    // check above has already ruled out zero.
    std::snprintf(stretch, sizeof stretch, "duration_stretch=%.4f", 1.0 / style.speed);
    std::vector<std::string> args = {"-voice", style.voice, "--setf", stretch};
    if (style.pitch > 0) {
        std::snprintf(pitch, sizeof pitch, "int_f0_target_mean=%.1f", style.pitch);
        args.insert(args.end(), {"--setf", pitch});
    }
    // The program reads back the file it writes, so it cannot write to a pipe: a file of its own.
    std::string wave = (std::filesystem::temp_directory_path() / "assetgen-speech-XXXXXX").string();
    // mkstemp creates the file and replaces the X's inside wave, so the real name is known only
    // after this call.
    int fd = mkstemp(wave.data());
    if (fd < 0) {
        error = "cannot make a file for the speech: " + std::string(std::strerror(errno));
        return speech;
    }
    close(fd);
    args.insert(args.end(), {"-f", "/dev/stdin", "-o", wave});
    ProgramRun run;
    bool ran = runProgram(installed().program, args, text + "\n", run, error);
    std::ifstream in(wave, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The file is removed before ran is looked at, so a failed run leaves nothing behind.
    std::remove(wave.c_str());
    if (!ran) return speech;
    int waveRate = 0;
    synth::Samples raw = decodeWave(bytes, waveRate);
    if (raw.empty()) {
        error = std::string(kProgram) + " gave no speech for '" + text + "' with voice " + style.voice +
                " (" + run.why() + "; " + kInstallHint + ")";
        return speech;
    }
    for (float v : raw) {
        speech.rawPeak = std::max(speech.rawPeak, double(std::fabs(v)));
        // Counts samples at the 16-bit limits: 32767, -32767 and -32768. Both measurements are
        // taken before resampling, which could change the peaks.
        speech.rawFullScale += std::fabs(v) >= 32767.0f / 32768.0f;
    }
    // Played back faster by the shift, the voice rises in pitch and its formants with it (a smaller
    // speaker); the pitch setting raises only the pitch.
    double sourceRate = waveRate * std::pow(2.0, style.shift / 12.0);
    // A shift of 12 declares a 16000 Hz recording as 32000 Hz, so it comes out an octave higher
    // and half as long.
    speech.samples = synth::resample(raw, static_cast<int>(std::lround(sourceRate)), synth::kRate);
    return speech;
}
