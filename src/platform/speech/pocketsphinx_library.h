#pragma once

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

namespace qor::platform {

/// PocketSphinx (with SphinxBase, which it loads), loaded when the live preview's recogniser
/// first makes its decoder rather than linked: most runs never do, and linking it costs every
/// start six libraries (BLAS, LAPACK and the Fortran runtime among them) and their relocations.
/// Resolved once; every entry is set or the whole is absent.
/// Queue: any (made once, then read only).
struct PocketSphinxLibrary {
    static constexpr const char* kSoname = "libpocketsphinx.so.3";
    static constexpr const char* kBaseSoname = "libsphinxbase.so.3";  // loaded as its dependency

    decltype(&ps_args) args = nullptr;
    decltype(&ps_init) init = nullptr;
    decltype(&ps_free) free = nullptr;
    decltype(&ps_start_utt) startUtt = nullptr;
    decltype(&ps_process_raw) processRaw = nullptr;
    decltype(&ps_end_utt) endUtt = nullptr;
    decltype(&ps_get_hyp) getHyp = nullptr;
    cmd_ln_t* (*cmdLnInit)(cmd_ln_t*, const arg_t*, int32, ...) = nullptr;
    decltype(&cmd_ln_free_r) cmdLnFree = nullptr;
    decltype(&err_set_logfp) errSetLogfp = nullptr;

    /// The library; nullptr (with one log line) when it cannot be loaded.
    static const PocketSphinxLibrary* get();
};

}  // namespace qor::platform
