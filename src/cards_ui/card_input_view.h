#pragma once

#include <QTextEdit>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QToolButton;

namespace qor {

class CardAttachChip;
class CardDropSink;
class CardPasteboard;

/// The text editor of a card's reply field: Return sends, Shift-Return breaks the line, Return
/// while an input method composes only commits the composition, Escape leaves, the Command
/// (Control) shortcuts are its own, a paste of files or a picture becomes attachments, and
/// drags of files, pictures and text go to the card. Plain text only.
/// Queue: main.
class CardInputTextView final : public QTextEdit {
public:
    explicit CardInputTextView(QWidget* parent);

    std::function<void()> onSend;
    std::function<void()> onLeave;
    /// A click that needs the keyboard focus first.
    std::function<void()> onFocusRequest;
    /// Asked before every paste; true when the card took the pasteboard as attachments.
    std::function<bool(const CardPasteboard&)> onPasteAttachments;
    std::function<void()> onTextChange;
    /// Command-C with nothing selected.
    std::function<void()> onCopyFallback;

    void setPlaceholder(const std::string& text);
    const std::string& placeholder() const { return placeholderText; }
    /// The card that takes drops (none: drags stay the editor's own).
    void setDropSink(CardDropSink* sink);
    CardDropSink* dropSink() const { return sink; }
    /// An input method is composing (marked text shown).
    bool hasMarkedText() const { return !preedit.isEmpty(); }
    /// Pastes the clipboard: attachments when the card takes them, else plain text.
    void pasteFromClipboard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// Handles the Command shortcuts; false for every other key.
    bool handleKeyEquivalent(QKeyEvent& event);
    void commitComposition();
    bool isOwnDrag(const QDropEvent& event) const;

    std::string placeholderText;
    QString preedit;
    CardDropSink* sink = nullptr;
    bool forwardingDrop = false;
    bool pasting = false;
};

/// The reply field at the bottom of an answer card: up to five visible lines of text (then it
/// scrolls), the highlighter button that opens the scrap menu, and up to two rows of attachment
/// chips above the text (chips of later rows stay attached but hidden). It knows nothing of
/// agents; the card wires every callback. Coordinates of its layout are y up from the bottom.
/// Queue: main.
class CardInputView final : public QWidget {
public:
    static constexpr double kChipGap = 6;
    static constexpr double kChipRow = 28;
    static constexpr int kMaxLines = 5;

    explicit CardInputView(QWidget* parent);

    CardInputTextView& text() { return *editor; }
    QToolButton& scrapButton() { return *scrap; }
    const std::vector<CardAttachChip*>& chips() const { return chipViews; }

    std::function<void()> onHeightChange;
    std::function<void(QToolButton&)> onScrapButton;
    std::function<void()> onAttachmentsChange;

    bool sendable = true;
    /// The card's width, stored on every card layout; the chip rows follow it.
    double availableWidth = 400;

    void setFieldFocused(bool focused);
    bool fieldFocused() const { return focusRing; }
    void setDark(bool isDark);
    /// Makes the editor editable or not and shows the placeholder of the state.
    void applySendable();

    /// Inserts at the insertion point, replacing the selection, like typing; nothing for "".
    void insert(const std::string& string);
    std::string plainText() const;
    std::vector<std::filesystem::path> attachments() const;
    /// Adds a chip per file not yet attached, then reports (also when nothing was added).
    void addAttachments(const std::vector<std::filesystem::path>& urls);
    void removeAttachment(const std::filesystem::path& url);
    void clear();

    double lineHeight() const;
    int lineCount() const;
    double fieldHeight() const;
    double chipsHeight() const;
    /// The text box in layout coordinates (y up).
    QRectF fieldRect() const { return box; }
    /// Lays the button, the text box and the chips out for the current size.
    void layoutField();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createWidgets();
    void scrapClicked();
    void reportChange();
    QRect toQt(const QRectF& r) const;

    CardInputTextView* editor = nullptr;
    QToolButton* scrap = nullptr;
    std::vector<CardAttachChip*> chipViews;
    QRectF box;
    bool focusRing = false;
    bool dark = false;
};

}  // namespace qor
