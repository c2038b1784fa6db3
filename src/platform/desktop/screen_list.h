#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// A rectangle in global screen points, origin at the bottom left of the primary screen, y up.
/// Queue: a plain value.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool operator==(const ScreenRect&) const = default;
};

/// A point in the same coordinates.
struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

/// One connected screen as the window system lists it. `displayNumber` is the display id of
/// the screen's device description (absent when the screen reports none).
/// Queue: a plain value.
struct DisplayScreen {
    std::optional<std::uint32_t> displayNumber;
    std::string localizedName;
    ScreenRect frame;
    ScreenRect visibleFrame;  // without menu bar and dock
};

/// The connected screens, the main screen and the mouse pointer.
/// Queue: main (the window system's lists are read there).
class ScreenList {
public:
    virtual ~ScreenList() = default;

    /// The screens in the system's order.
    virtual std::vector<DisplayScreen> screens() const = 0;
    /// Index into `screens()` of the screen with the key window (absent without screens).
    virtual std::optional<std::size_t> mainScreenIndex() const = 0;
    virtual ScreenPoint mouseLocation() const = 0;
    /// The display UUID of a display id, formatted as text; absent when the conversion fails.
    virtual std::optional<std::string> displayUUID(std::uint32_t displayNumber) const = 0;

    /// The list in use; never null. A one-screen simulated list unless one was installed.
    static ScreenList& current();
    /// Installs `list` (not owned; it must outlive its use). nullptr restores the default.
    static void install(ScreenList* list);
};

/// Screens that tests (and hosts without a window system) set by hand. Starts with one
/// 1440 × 900 screen named "Built-in Display" whose visible frame leaves a 25-point menu bar.
/// Queue: any (guarded by lock).
class SimulatedScreenList final : public ScreenList {
public:
    SimulatedScreenList();

    std::vector<DisplayScreen> screens() const override;
    std::optional<std::size_t> mainScreenIndex() const override;
    ScreenPoint mouseLocation() const override;
    std::optional<std::string> displayUUID(std::uint32_t displayNumber) const override;

    /// Replaces the screens; the main screen becomes the first (none when empty).
    void setScreens(std::vector<DisplayScreen> list);
    void setMainScreenIndex(std::optional<std::size_t> index);
    void setMouseLocation(ScreenPoint point);
    /// The UUID text answered for a display id; without one the conversion fails.
    void setDisplayUUID(std::uint32_t displayNumber, std::string uuid);

private:
    mutable std::mutex lock;
    std::vector<DisplayScreen> list;
    std::optional<std::size_t> mainIndex;
    ScreenPoint mouse;
    std::vector<std::pair<std::uint32_t, std::string>> uuids;
};

}  // namespace qor::platform
