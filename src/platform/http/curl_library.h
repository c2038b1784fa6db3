#pragma once

#include <curl/curl.h>

namespace qor::platform {

/// libcurl, loaded with the first HTTP request or URL question rather than linked: most runs make
/// none, and linking it costs every start some twenty libraries of its own (TLS, Kerberos, LDAP,
/// SSH, IDN) and their relocations. Resolved once; every entry is set or the whole is absent.
/// Queue: any (made once, then read only).
struct CurlLibrary {
    static constexpr const char* kSoname = "libcurl.so.4";

    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    CURLU* (*url)() = nullptr;
    CURLUcode (*urlSet)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
    CURLUcode (*urlGet)(const CURLU*, CURLUPart, char**, unsigned int) = nullptr;
    void (*urlCleanup)(CURLU*) = nullptr;
    void (*free)(void*) = nullptr;

    /// The library, initialised; nullptr (with one log line) when it cannot be loaded.
    static const CurlLibrary* get();
};

}  // namespace qor::platform
