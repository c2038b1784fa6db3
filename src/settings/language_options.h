#pragma once

#include <array>
#include <string_view>

namespace qor {

/// One recognition language offered by the menu and the settings window.
struct LanguageOption {
    std::string_view code;
    std::string_view title;
};

/// The 21 recognition languages as (code, title) pairs, in menu order.
inline constexpr std::array<LanguageOption, 21> kLanguageOptions = {{
    {"ko", "한국어"},
    {"en", "English"},
    {"ja", "日本語"},
    {"zh", "中文"},
    {"es", "Español"},
    {"fr", "Français"},
    {"de", "Deutsch"},
    {"pt", "Português"},
    {"ru", "Русский"},
    {"ar", "العربية"},
    {"hi", "हिन्दी"},
    {"vi", "Tiếng Việt"},
    {"th", "ไทย"},
    {"yue", "廣東話 (測試版)"},
    {"it", "Italiano (beta)"},
    {"nl", "Nederlands (bèta)"},
    {"sv", "Svenska (beta)"},
    {"id", "Bahasa Indonesia (Beta)"},
    {"tr", "Türkçe (Beta)"},
    {"ms", "Bahasa Melayu (Beta)"},
    {"pl", "Polski (beta)"},
}};

}  // namespace qor
