#pragma once

#include "settings/lkey.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace qor {

/// The interface languages, in the order of every table record.
inline constexpr std::array<std::string_view, 21> kUILanguages = {
    "en", "ko", "ja", "zh", "es", "pt", "fr", "de", "ru", "th", "vi",
    "hi", "ar", "yue", "it", "nl", "sv", "id", "tr", "ms", "pl"};

/// Builds a language's texts array from its initialiser list; a list with a missing or an extra
/// line fails to compile instead of leaving a key without its text.
template <std::size_t N>
consteval std::array<std::string_view, kLKeyCount> uiTextsOfEveryKey(const std::string_view (&texts)[N]) {
    static_assert(N == kLKeyCount, "a texts file needs exactly one line per key of lkey_list.inc");
    std::array<std::string_view, kLKeyCount> all{};
    for (std::size_t i = 0; i < N; ++i) all[i] = texts[i];
    return all;
}

// One array per language, defined in texts_<lang>.cpp: the texts of every key in the order of
// lkey_list.inc, one line per key ending in "// <keyName>". A language is added by writing its
// texts_<lang>.cpp (texts_en.cpp with kUITexts_en renamed and every text translated); the build
// finds the file and registers it, and until then that language's look-ups give English.
extern const std::array<std::string_view, kLKeyCount> kUITexts_en;
extern const std::array<std::string_view, kLKeyCount> kUITexts_ko;
extern const std::array<std::string_view, kLKeyCount> kUITexts_ja;
extern const std::array<std::string_view, kLKeyCount> kUITexts_zh;
extern const std::array<std::string_view, kLKeyCount> kUITexts_es;
extern const std::array<std::string_view, kLKeyCount> kUITexts_pt;
extern const std::array<std::string_view, kLKeyCount> kUITexts_fr;
extern const std::array<std::string_view, kLKeyCount> kUITexts_de;
extern const std::array<std::string_view, kLKeyCount> kUITexts_ru;
extern const std::array<std::string_view, kLKeyCount> kUITexts_th;
extern const std::array<std::string_view, kLKeyCount> kUITexts_vi;
extern const std::array<std::string_view, kLKeyCount> kUITexts_hi;
extern const std::array<std::string_view, kLKeyCount> kUITexts_ar;
extern const std::array<std::string_view, kLKeyCount> kUITexts_yue;
extern const std::array<std::string_view, kLKeyCount> kUITexts_it;
extern const std::array<std::string_view, kLKeyCount> kUITexts_nl;
extern const std::array<std::string_view, kLKeyCount> kUITexts_sv;
extern const std::array<std::string_view, kLKeyCount> kUITexts_id;
extern const std::array<std::string_view, kLKeyCount> kUITexts_tr;
extern const std::array<std::string_view, kLKeyCount> kUITexts_ms;
extern const std::array<std::string_view, kLKeyCount> kUITexts_pl;

/// The texts array of the language at `languageIndex` in `kUILanguages`; nullptr when that
/// language's texts file is not part of the build (look-ups then fall back to English).
const std::string_view* uiTextsForLanguage(std::size_t languageIndex);

}  // namespace qor
