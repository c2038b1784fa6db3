#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qor {

namespace platform {
class RepeatingTimer;
}
namespace ui {
class Window;
}
class PermRowView;

/// The permission window: the microphone and accessibility permissions with one button each,
/// kept in step with their live state by a 1 s poll while the window is open. It tells the
/// shell once (per setting of `onMicBecameAuthorized`) that the microphone is authorised.
/// Queue: main.
class PermissionOnboardingController final {
public:
    /// Builds nothing.
    PermissionOnboardingController();
    ~PermissionOnboardingController();
    PermissionOnboardingController(const PermissionOnboardingController&) = delete;
    PermissionOnboardingController& operator=(const PermissionOnboardingController&) = delete;

    /// Builds the window once, refreshes the rows, brings the window to the front, starts the
    /// poll.
    void show();
    /// Runs once when the microphone is found authorised, then is cleared.
    std::function<void()> onMicBecameAuthorized;

    void refreshRows();
    void handleMicAllow();
    void handleAxAllow();
    void openPrivacy();
    void continueClicked();

    /// The window, once built (it is kept when closed).
    ui::Window* window() const { return windowView.get(); }
    PermRowView* micRow() const { return micRowView; }
    PermRowView* axRow() const { return axRowView; }
    bool isPolling() const { return pollTimer != nullptr; }

    /// The maker's privacy page (a build setting).
    static constexpr const char* kPrivacyURL = "https://velmora.app/privacy";

private:
    void buildWindow();
    void startPolling();
    void stopPolling();
    void windowWillClose();

    std::unique_ptr<ui::Window> windowView;
    std::unique_ptr<platform::RepeatingTimer> pollTimer;
    PermRowView* micRowView = nullptr;  // child of the window
    PermRowView* axRowView = nullptr;   // child of the window
    std::shared_ptr<void> lifetime;     // checked by the system's microphone answer
};

}  // namespace qor
