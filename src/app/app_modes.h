#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// What one run of the executable does, chosen from its arguments before anything else.
enum class AppMode { agentHook, mcp, previewSettings, previewOverlay, application };

/// The mode of an argument list (element 0 is the program path): "--agent-hook", then "--mcp",
/// then "--preview-settings", then "--preview-overlay", each compared with every whole element;
/// the application when none is present. "--mcp=1" and other joined forms are not recognised.
AppMode selectMode(const std::vector<std::string>& arguments);

/// The element after the first "--model"; `kDefaultModel` when "--model" is the last element or
/// absent. Any text after it counts, even another option.
std::string parseModel(const std::vector<std::string>& arguments);

/// Whether the arguments hold "--model" as a whole element (only then is the model overridden).
bool hasModelOverride(const std::vector<std::string>& arguments);

/// The text of an auto-Enter delay: a whole value without a decimal point ("1", "0", "-1"),
/// any other finite value in the shortest decimal form that reads back to the same double
/// ("0.5", "1.25", "1e-07"); "inf", "-inf" and "nan" for the non-finite values.
std::string formatEnterNum(double seconds);

}  // namespace qor
