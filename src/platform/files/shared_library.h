#pragma once

#include "platform/log/log_sink.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

namespace qor::platform::SharedLibrary {

/// Loads `soname` for the rest of the run, every symbol bound at once and none lent to libraries
/// loaded later; nullptr when the loader cannot, with one line: `failurePrefix` and its reason.
inline void* open(const char* soname, std::string_view failurePrefix) {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        log(std::string(failurePrefix) + (why ? why : soname));
    }
    return library;
}

/// Sets `entry` to the library's symbol `name`; false when it has none.
template <typename Function>
bool resolve(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(::dlsym(library, name));
    return entry != nullptr;
}

}  // namespace qor::platform::SharedLibrary
