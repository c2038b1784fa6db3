#pragma once

#include "platform/text/printf_format.h"
#include "settings/lkey.h"
#include "settings/ui_strings/ui_texts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Every text the application shows, looked up by key in the interface language of the process.
/// The texts are compiled in (settings/ui_strings/texts_<lang>.cpp); nothing is read from files.
/// Queue: any. The interface language and the table are each made once, thread-safely, at first
/// use; afterwards reads take no lock.
namespace UIStrings {

/// The 21 interface-language codes, in the order of every table record.
inline constexpr const auto& supported = kUILanguages;

/// The interface-language code, one of `supported`: `detect()` at its first use, unless a
/// harness set it before.
std::string_view uiLanguage();

/// Sets the interface language for every later look-up (the settings harness's "--lang").
/// A code that is not in `supported` is logged and ignored; the result says whether it was taken.
bool setUILanguage(std::string_view code);

/// The interface language chosen from `preferred` (or, when none is given, from the process's
/// preferred languages): the first identifier whose first piece, lower-cased and split at "-" and
/// "_" with empty pieces dropped, is one of `supported`; "en" when none is.
std::string detect(const std::optional<std::vector<std::string>>& preferred = std::nullopt);

/// The key's text in the interface language, else in English, else the key's own name.
std::string t(LKey key);

/// `t(key)` used as a printf-style format filled with `args` in order ("%@" string, "%d"
/// integer, "%.6f" six decimals, "%%" percent sign; the decimal point is always ".").
std::string format(LKey key, const platform::FormatArg* args, std::size_t count);

template <typename... Args>
    requires(sizeof...(Args) > 0)
std::string t(LKey key, const Args&... args) {
    const platform::FormatArg packed[] = {platform::FormatArg(args)...};
    return format(key, packed, sizeof...(Args));
}

}  // namespace UIStrings

}  // namespace qor
