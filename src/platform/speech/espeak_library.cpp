/*
 * Loads espeak-ng at run time and fills a table of its entry points, handing the table out only
 * when it is complete. get() triggers the load on its first call, and later calls return the same
 * pointer.
 */
#include "platform/speech/espeak_library.h"

#include "platform/files/shared_library.h"
#include "platform/log/log_sink.h"

namespace qor::platform {

namespace {

using SharedLibrary::resolve;

const EspeakLibrary* loaded() {
    void* library = SharedLibrary::open(EspeakLibrary::kSoname, "espeak-ng를 불러오지 못함: ");
    if (!library) return nullptr;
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
    // The static is initialised once even with concurrent callers, and a null result is kept too,
    // so a failed load is not retried.
    static const EspeakLibrary* const library = loaded();
    return library;
}

}  // namespace qor::platform
