#pragma once

#include "ui/window.h"

namespace qor {

/// The window of one answer card: a non-activating floating panel 400 × 36 at first, with a
/// transparent background and no shadow, that may stand anywhere (also partly off screen) and
/// takes the keyboard only while the card's reply field asks for it.
/// Queue: main.
class AnswerCardPanel final : public ui::Panel {
public:
    AnswerCardPanel();

    /// Whether the panel may become the key window; the reply field's focus sets it.
    bool allowsKey() const { return keyAllowed; }
    void setAllowsKey(bool allows);

private:
    bool keyAllowed = false;
};

}  // namespace qor
