#pragma once

#include <QSizeF>
#include <QWidget>

#include <functional>

class QLabel;

namespace qor {

/// The "New messages ↓" pill of a card's live section: an accent-coloured capsule with white
/// text that comes up at the bottom of the card when content arrives below what the user sees.
/// It starts hidden and takes the first click even when the card's panel is not key.
/// Queue: main.
class CardNewPill final : public QWidget {
public:
    static constexpr double kHeight = 22;

    explicit CardNewPill(QWidget* parent);

    /// Sets the label text and returns the pill's size: the label's width + 20 by 22 points.
    QSizeF fit();
    /// The accent colour of the card's appearance.
    void setDark(bool dark);
    QLabel& label() { return *text; }

    /// A click on the pill.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* text = nullptr;
    bool dark = false;
};

}  // namespace qor
