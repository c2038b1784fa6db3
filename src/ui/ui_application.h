#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QApplication;
class QSocketNotifier;
class QImage;

namespace qor::ui {

/// The Qt application of the process and the binding of our main queue to its event loop.
/// With no display (neither DISPLAY nor WAYLAND_DISPLAY, and no platform chosen) it runs on
/// Qt's offscreen platform. Closing the last window never quits it: the status item is its
/// permanent presence. Made once, by the application or a harness; tests use `ensureForTests`.
/// Queue: main.
class UIApplication final {
public:
    UIApplication(int& argc, char** argv);
    ~UIApplication();
    UIApplication(const UIApplication&) = delete;
    UIApplication& operator=(const UIApplication&) = delete;

    /// Binds the main queue to Qt's loop: every post wakes the loop with one queued call that
    /// drains the main queue, in whatever loop is running (the application's, an open menu's,
    /// a modal alert's), so timers and replies keep running while either is open.
    static void bindMainQueue();
    /// Undoes `bindMainQueue` (the main queue is then drained only by explicit pumps).
    static void unbindMainQueue();
    /// Runs the event loop until `quit`; answers its exit status.
    int run();
    /// SIGINT and SIGTERM end the loop like `quit`, so the application still shuts down in order.
    void quitOnTerminationSignals();
    static void quit();
    /// Brings the application to the front.
    static void activate();
    /// Whether Qt runs without a display.
    bool isOffscreen() const;
    /// Qt's platform plugin name ("offscreen", "xcb", "wayland"); empty before the application.
    static std::string platformName();
    /// Whether our windows are X11 windows on a Wayland compositor's Xwayland (the session is
    /// Wayland's: WAYLAND_DISPLAY is set).
    static bool isOnXwayland();

    /// A Qt application for test binaries (offscreen, main queue not bound: tests pump it).
    static void ensureForTests();

private:
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QSocketNotifier> signalNotifier;
};

/// Where a bundle image lives: "<resources>/images/<name>.<type>" beside the executable, else
/// in the source tree's resources; nothing when neither exists.
std::optional<std::filesystem::path> resourceImagePath(const std::string& name, const std::string& type);
/// The bundle image, or nothing when it is missing or unreadable.
std::optional<QImage> loadResourceImage(const std::string& name, const std::string& type);

}  // namespace qor::ui
