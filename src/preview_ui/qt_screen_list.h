#pragma once

#include "platform/desktop/screen_list.h"

class QRect;
class QRectF;
class QScreen;

namespace qor {

/// The screens Qt knows, in bottom-left global coordinates with the primary screen's origin at
/// (0, 0); display numbers are the screens' places in Qt's list plus one, and their UUIDs are
/// derived from each screen's name, maker, model and serial number and, among screens alike in
/// all four, their order (stable across runs, distinct for every listed screen). The settings
/// window's screen choice and the overlay both read screens through this list.
/// Queue: main.
class QtScreenList final : public platform::ScreenList {
public:
    std::vector<platform::DisplayScreen> screens() const override;
    std::optional<std::size_t> mainScreenIndex() const override;
    platform::ScreenPoint mouseLocation() const override;
    std::optional<std::string> displayUUID(std::uint32_t displayNumber) const override;

    /// Qt's screen at an index of `screens()`; nullptr past the end.
    static QScreen* screenAt(std::size_t index);
    /// Installs one process-wide list (idempotent).
    static void installShared();
    /// Bottom-left global points to Qt's top-left global coordinates, and back.
    static QRect toQt(const platform::ScreenRect& rect);
    static platform::ScreenRect fromQt(const QRectF& rect);
};

}  // namespace qor
