#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace qor {

/// What a permission row shows: the check-mark label (`granted`) or the Allow button (`needed`).
enum class PermRowState { granted, needed };

/// One permission of the permission window: its symbol, title, description, and either the
/// Allow button or the green check-mark label.
/// Queue: main. Holds display state only; `onAllow` is the controller's.
class PermRowView final : public QWidget {
public:
    /// `symbolName` is "mic.fill" or "accessibility"; other names draw no symbol.
    PermRowView(const std::string& symbolName, const std::string& title, const std::string& desc,
                QWidget* parent = nullptr);

    void apply(PermRowState state);
    std::function<void()> onAllow;

    QPushButton* allowButton() const { return button; }
    QLabel* grantedLabel() const { return granted; }

private:
    void allowClicked();

    QLabel* iconView = nullptr;    // child: owned through Qt parenting
    QPushButton* button = nullptr;  // child
    QLabel* granted = nullptr;      // child
};

}  // namespace qor
