#include "voice.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace {
std::mutex gSpeechLock;
int gSpeechRate = 0; // the synthesiser's output rate once started, -1 if it failed

int collect(short* wav, int count, espeak_EVENT* events) {
    if (!wav || !events) return 0;
    auto* out = static_cast<synth::Samples*>(events->user_data);
    for (int i = 0; i < count; ++i)
        out->push_back(static_cast<float>(wav[i]) / 32768.0f);
    return 0;
}
} // namespace

synth::Samples speak(const std::string& text, const VoiceStyle& style, std::string& error) {
    std::lock_guard<std::mutex> lock(gSpeechLock);
    if (gSpeechRate == 0) {
        gSpeechRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (gSpeechRate <= 0)
            gSpeechRate = -1;
        else
            espeak_SetSynthCallback(collect);
    }
    if (gSpeechRate < 0) {
        error = "speech synthesiser failed to start (is espeak-ng-data installed?)";
        return {};
    }
    if (espeak_SetVoiceByName(style.voice.c_str()) != EE_OK) {
        error = "speech voice '" + style.voice + "' not found";
        return {};
    }
    espeak_SetParameter(espeakRATE, style.rate, 0);
    espeak_SetParameter(espeakPITCH, style.pitch, 0);
    espeak_SetParameter(espeakRANGE, style.range, 0);
    espeak_SetParameter(espeakWORDGAP, style.gapMs, 0);
    synth::Samples raw;
    unsigned flags = espeakCHARS_UTF8 | (text.rfind('<', 0) == 0 ? espeakSSML : 0u);
    espeak_ERROR rc = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, &raw);
    if (rc == EE_OK) rc = espeak_Synchronize();
    if (rc != EE_OK || raw.empty()) {
        error = "speech synthesis of '" + text + "' failed";
        return {};
    }
    return synth::resample(raw, gSpeechRate, synth::kRate);
}
