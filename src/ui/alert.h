#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace qor::ui {

/// A modal alert: a message, an informative text, an optional icon and accessory view, and
/// buttons (the first is the default, drawn rightmost). `runModal` blocks its caller in a
/// nested event loop; the main queue keeps draining there, so timers and posted work still run
/// while the alert is open.
/// Queue: main.
class Alert final {
public:
    Alert();
    ~Alert();
    Alert(const Alert&) = delete;
    Alert& operator=(const Alert&) = delete;

    std::string messageText;
    std::string informativeText;
    QImage icon;  // null: no icon
    /// Button titles in order; none gives one "OK" button.
    std::vector<std::string> buttons;

    /// The accessory view (owned by the alert), shown under the informative text.
    void setAccessoryView(std::unique_ptr<QWidget> view);
    QWidget* accessoryView() const { return accessory.get(); }
    /// The widget that has the keyboard focus when the alert opens (inside the accessory).
    QWidget* initialFirstResponder = nullptr;

    /// Shows the alert and waits; answers the index of the clicked button (0 is the first), or
    /// -1 when it was dismissed without one. With a modal responder installed, the responder
    /// answers instead and nothing is shown.
    int runModal();

    /// The alert as it would be shown, drawn offscreen (for pictures and tests).
    QImage render();
    /// Grows the open alert to what its contents need now (an accessory whose text changed
    /// while it is shown); nothing while it is not shown.
    void fitToContents();

    /// Tests and harnesses: answers every `runModal` in place of the user. The responder sees
    /// the alert (it may type into the accessory's fields) and answers a button index. nullptr
    /// shows real alerts again.
    static void setModalResponder(std::function<int(Alert&)> responder);

private:
    std::unique_ptr<QDialog> buildDialog(int* clicked);

    std::unique_ptr<QWidget> accessory;
    QDialog* shownDialog = nullptr;  // while `runModal` shows it
};

}  // namespace qor::ui
