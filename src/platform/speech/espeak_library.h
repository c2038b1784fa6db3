#pragma once

#include <espeak-ng/speak_lib.h>

namespace qor::platform {

/// espeak-ng, loaded when the system voice is first asked for rather than linked: linking it
/// costs every start the synthesiser and its audio and codec libraries, which a run that never
/// speaks with a system voice does not need. Resolved once; every entry is set or the whole is
/// absent.
/// Queue: any (made once, then read only).
struct EspeakLibrary {
    static constexpr const char* kSoname = "libespeak-ng.so.1";

    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_ListVoices) listVoices = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_Synth) synth = nullptr;

    /// The library; nullptr (with one log line) when it cannot be loaded.
    static const EspeakLibrary* get();
};

}  // namespace qor::platform
