/*
 * Opens the speech library at run time and fills a table of function pointers by symbol name, all
 * or nothing. The table is built on the first get(), and the same pointer, or the same nullptr, is
 * returned for the rest of the process.
 */
#include "platform/speech/pocketsphinx_library.h"

#include "platform/files/shared_library.h"
#include "platform/log/log_sink.h"

namespace qor::platform {

namespace {

using SharedLibrary::resolve;

const PocketSphinxLibrary* loaded() {
    void* library = SharedLibrary::open(PocketSphinxLibrary::kSoname, "음성 인식(PocketSphinx): 라이브러리를 불러오지 못함 — ");
    if (!library) return nullptr;
    auto* ps = new PocketSphinxLibrary();
    // SphinxBase's entries come through the handle too: it is among the library's dependencies.
    const bool complete =
        resolve(library, "ps_args", ps->args) && resolve(library, "ps_init", ps->init) &&
        resolve(library, "ps_free", ps->free) && resolve(library, "ps_start_utt", ps->startUtt) &&
        resolve(library, "ps_process_raw", ps->processRaw) && resolve(library, "ps_end_utt", ps->endUtt) &&
        resolve(library, "ps_get_hyp", ps->getHyp) && resolve(library, "cmd_ln_init", ps->cmdLnInit) &&
        resolve(library, "cmd_ln_free_r", ps->cmdLnFree) && resolve(library, "err_set_logfp", ps->errSetLogfp);
    // The && chain stops at the first symbol that does not resolve and leaves the later pointers
    // null, so a partial table is deleted rather than handed out.
    if (!complete) {
        log(std::string("음성 인식(PocketSphinx): 필요한 함수가 없음 — ") + PocketSphinxLibrary::kSoname);
        delete ps;
        return nullptr;
    }
    return ps;  // kept, with the library, for the rest of the run
}

}  // namespace

const PocketSphinxLibrary* PocketSphinxLibrary::get() {
    // A function-local static is initialised once even when threads race here, so a failed load is
    // neither retried nor logged again.
    static const PocketSphinxLibrary* const library = loaded();
    return library;
}

}  // namespace qor::platform
