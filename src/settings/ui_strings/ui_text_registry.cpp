#include "settings/ui_strings/ui_texts.h"

// The build defines QOR_UI_TEXTS_<lang> for every texts_<lang>.cpp in the tree, so a language
// whose file has not been written yet leaves a null entry (its look-ups fall back to English)
// instead of an unresolved symbol. English is the fallback of every other language: required.

namespace qor {

namespace {

using Texts = std::array<std::string_view, kLKeyCount>;

constexpr const Texts* kRegistered[kUILanguages.size()] = {
    &kUITexts_en,
#if defined(QOR_UI_TEXTS_ko)
    &kUITexts_ko,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_ja)
    &kUITexts_ja,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_zh)
    &kUITexts_zh,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_es)
    &kUITexts_es,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_pt)
    &kUITexts_pt,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_fr)
    &kUITexts_fr,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_de)
    &kUITexts_de,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_ru)
    &kUITexts_ru,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_th)
    &kUITexts_th,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_vi)
    &kUITexts_vi,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_hi)
    &kUITexts_hi,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_ar)
    &kUITexts_ar,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_yue)
    &kUITexts_yue,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_it)
    &kUITexts_it,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_nl)
    &kUITexts_nl,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_sv)
    &kUITexts_sv,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_id)
    &kUITexts_id,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_tr)
    &kUITexts_tr,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_ms)
    &kUITexts_ms,
#else
    nullptr,
#endif
#if defined(QOR_UI_TEXTS_pl)
    &kUITexts_pl,
#else
    nullptr,
#endif
};

}  // namespace

const std::string_view* uiTextsForLanguage(std::size_t languageIndex) {
    if (languageIndex >= kUILanguages.size() || kRegistered[languageIndex] == nullptr) return nullptr;
    return kRegistered[languageIndex]->data();
}

}  // namespace qor
