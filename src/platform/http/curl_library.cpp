/*
 * Fills a table of libcurl function pointers at run time and hands the same table to every caller.
 * The first request for it opens the library, looks up each function and runs curl's global
 * initialisation; later requests only return the stored result.
 */
#include "platform/http/curl_library.h"

#include "platform/files/shared_library.h"
#include "platform/log/log_sink.h"


namespace qor::platform {

namespace {

using SharedLibrary::resolve;

const CurlLibrary* loaded() {
    void* library = SharedLibrary::open(CurlLibrary::kSoname, "HTTP: libcurl을 불러오지 못함: ");
    if (!library) return nullptr;
    auto* curl = new CurlLibrary();
    CURLcode (*globalInit)(long) = nullptr;
    // The chain stops at the first missing symbol, so `globalInit` is called below only when every
    // lookup succeeded.
    const bool complete =
        resolve(library, "curl_global_init", globalInit) && resolve(library, "curl_easy_init", curl->easyInit) &&
        resolve(library, "curl_easy_setopt", curl->easySetopt) &&
        resolve(library, "curl_easy_perform", curl->easyPerform) &&
        resolve(library, "curl_easy_getinfo", curl->easyGetinfo) &&
        resolve(library, "curl_easy_cleanup", curl->easyCleanup) &&
        resolve(library, "curl_easy_strerror", curl->easyStrerror) &&
        resolve(library, "curl_slist_append", curl->slistAppend) &&
        resolve(library, "curl_slist_free_all", curl->slistFreeAll) && resolve(library, "curl_url", curl->url) &&
        resolve(library, "curl_url_set", curl->urlSet) && resolve(library, "curl_url_get", curl->urlGet) &&
        resolve(library, "curl_url_cleanup", curl->urlCleanup) && resolve(library, "curl_free", curl->free);
    if (!complete) {
        log(std::string("HTTP: libcurl에 필요한 함수가 없음: ") + CurlLibrary::kSoname);
        delete curl;
        return nullptr;
    }
    // Runs before the table is returned, so no caller can create a handle ahead of it.
    globalInit(CURL_GLOBAL_DEFAULT);
    return curl;  // kept, with the library, for the rest of the run
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    // Static initialisation runs once even when threads race here; the others wait. A null result
    // is kept too, so a failed load is not retried.
    static const CurlLibrary* const library = loaded();
    return library;
}

}  // namespace qor::platform
