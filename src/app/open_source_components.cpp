/*
 * Holds one constant table of components and answers from it in two ways: a library's file name is
 * matched to a row by prefix, and the rows are joined into the acknowledgement text. Row order
 * matters to both, since the first match wins and the text follows the table.
 */
#include "app/open_source_components.h"

#include <array>

namespace qor::OpenSourceComponents {

namespace {

// More specific prefixes come first: Qt WebEngine's libraries before the rest of Qt's.
constexpr std::array<OpenSourceComponent, 22> kComponents = {{
    {"Qt WebEngine with Chromium", "LGPL-3.0; Chromium: BSD-3-Clause and its third-party licences",
     "libQt6WebEngine"},
    {"Qt 6", "LGPL-3.0", "libQt6"},
    {"PocketSphinx and SphinxBase", "BSD-2-Clause", "libpocketsphinx libsphinxbase"},
    {"cmark-gfm", "BSD-2-Clause", "libcmark-gfm"},
    {"libvorbis and libogg", "BSD-3-Clause", "libvorbis libogg"},
    {"PulseAudio", "LGPL-2.1", "libpulse"},
    {"eSpeak NG", "GPL-3.0", "libespeak-ng"},
    {"ICU", "Unicode License", "libicu"},
    {"libsoxr", "LGPL-2.1", "libsoxr"},
    {"{fmt}", "MIT", "libfmt"},
    {"nlohmann/json", "MIT", ""},
    {"whisper.cpp and ggml", "MIT", ""},  // linked statically
    {"libsecret", "LGPL-2.1", "libsecret"},
    {"AT-SPI", "LGPL-2.1", "libatspi"},
    {"GLib", "LGPL-2.1", "libglib libgio libgobject"},
    {"Xlib, XTest, XInput2 and XFixes", "MIT", "libX11 libXtst libXi libXfixes"},
    {"Wayland", "MIT", "libwayland-client"},
    {"xkbcommon", "MIT", "libxkbcommon"},
    {"zlib", "Zlib", "libz."},
    {"libcurl", "curl License", "libcurl"},
    {"GNU C Library", "LGPL-2.1", "libc. libm. ld-linux"},
    {"GCC runtime libraries", "GPL-3.0 with the GCC Runtime Library Exception", "libstdc++ libgcc_s"},
}};

// Walks the blank-separated prefixes. For "libogg.so.0" and "libvorbis libogg", the blank is at 9,
// "libvorbis" does not match, ten characters are dropped, and "libogg" then matches. An empty list
// matches nothing.
bool startsAny(std::string_view soname, std::string_view prefixes) {
    while (!prefixes.empty()) {
        const std::size_t blank = prefixes.find(' ');
        const std::string_view prefix = prefixes.substr(0, blank);
        // An empty prefix, as two blanks in a row would give, is skipped because it would match
        // every name.
        if (!prefix.empty() && soname.substr(0, prefix.size()) == prefix) return true;
        // After the last prefix npos + 1 would wrap to 0 and remove nothing, so the loop would
        // never end.
        if (blank == std::string_view::npos) break;
        prefixes.remove_prefix(blank + 1);
    }
    return false;
}

}  // namespace

std::span<const OpenSourceComponent> all() { return kComponents; }

const OpenSourceComponent* forLibrary(std::string_view soname) {
    // "libQt6WebEngineCore.so.6" also starts with "libQt6", so it gets the right row only because
    // WebEngine's stands first. The dot in "libz." keeps a name like "libzstd.so.1" from counting
    // as zlib.
    for (const OpenSourceComponent& component : kComponents) {
        if (startsAny(soname, component.libraries)) return &component;
    }
    return nullptr;
}

std::string acknowledgements() {
    std::string text;
    for (const OpenSourceComponent& component : kComponents) {
        // The text is empty only before the first row, so no comma leads or trails.
        if (!text.empty()) text += ", ";
        text += std::string(component.name) + " (" + std::string(component.licence) + ")";
    }
    return text;
}

}  // namespace qor::OpenSourceComponents
