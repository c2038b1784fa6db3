#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>

class QLabel;
class QToolButton;

namespace qor {

/// One attached file in a card's reply field: a thumbnail or file icon, the file name
/// (shortened in the middle) and a remove button. The chip never opens the file; a picture's
/// thumbnail is decoded from it, within a size limit.
/// Queue: main.
class CardAttachChip final : public QWidget {
public:
    static constexpr int kHeight = 24;

    CardAttachChip(std::filesystem::path url, QWidget* parent);

    const std::filesystem::path& url() const { return file; }
    /// The name's width + 51, between 60 and 180.
    double preferredWidth() const;
    /// The picture itself for a picture file that loads, else the icon of its type.
    static QPixmap thumbnail(const std::filesystem::path& url, int size = 16);
    void setDark(bool isDark);

    std::function<void(const std::filesystem::path&)> onRemove;

    QLabel& nameLabel() { return *name; }
    QLabel& iconLabel() { return *icon; }
    QToolButton& removeButton() { return *remove; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void removeClicked();

    std::filesystem::path file;
    QLabel* icon = nullptr;
    QLabel* name = nullptr;
    QToolButton* remove = nullptr;
    bool dark = false;
};

}  // namespace qor
