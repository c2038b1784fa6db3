#include "platform/desktop/keysyms.h"

#include "platform/desktop/keyboard_events.h"

namespace qor::platform::Keysyms {

std::vector<char32_t> codePoints(const std::u16string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

bool isTypeable(char32_t c) {
    return !((c < 0x20 && c != U'\n' && c != U'\r' && c != U'\t') || (c >= 0x7F && c <= 0x9F));
}

std::uint32_t forCharacter(char32_t c) {
    if (c == U'\n' || c == U'\r') return kReturn;
    if (c == U'\t') return kTab;
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint32_t>(c);
    return 0x01000000u + static_cast<std::uint32_t>(c);
}

std::optional<std::uint32_t> forKeyCode(std::uint16_t keyCode) {
    switch (keyCode) {
        case KeyCode::deleteKey: return kBackSpace;
        case KeyCode::returnKey: return kReturn;
        case KeyCode::v: return 'v';
        case KeyCode::f: return 'f';
        case KeyCode::t: return 't';
        case KeyCode::l: return 'l';
        case KeyCode::n: return 'n';
        case KeyCode::e: return 'e';
        case KeyCode::u: return 'u';
        case KeyCode::shift: return kShiftL;
        default: return std::nullopt;
    }
}

}  // namespace qor::platform::Keysyms
