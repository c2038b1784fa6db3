#include "platform/speech/espeak_library.h"

#include "platform/log/log_sink.h"

#include <dlfcn.h>

namespace qor::platform {

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(::dlsym(library, name));
    return entry != nullptr;
}

const EspeakLibrary* loaded() {
    void* library = ::dlopen(EspeakLibrary::kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        log(std::string("espeak-ng를 불러오지 못함: ") + (why ? why : EspeakLibrary::kSoname));
        return nullptr;
    }
    auto* espeak = new EspeakLibrary();
    const bool complete = resolve(library, "espeak_Initialize", espeak->initialize) &&
                          resolve(library, "espeak_SetSynthCallback", espeak->setSynthCallback) &&
                          resolve(library, "espeak_ListVoices", espeak->listVoices) &&
                          resolve(library, "espeak_SetVoiceByName", espeak->setVoiceByName) &&
                          resolve(library, "espeak_Synth", espeak->synth);
    if (!complete) {
        log(std::string("espeak-ng에 필요한 함수가 없음: ") + EspeakLibrary::kSoname);
        delete espeak;
        return nullptr;
    }
    return espeak;  // kept, with the library, for the rest of the run
}

}  // namespace

const EspeakLibrary* EspeakLibrary::get() {
    static const EspeakLibrary* const library = loaded();
    return library;
}

}  // namespace qor::platform
