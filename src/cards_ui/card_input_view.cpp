/*
 * Builds a reply field from a text editor, a highlighter button and attachment chips. A key press
 * first passes the shortcut check, then CardComposer decides whether it sends, breaks the line,
 * leaves or goes on to QTextEdit. Pastes may become attachments, and drags with a supported
 * payload go to the drop sink. Adding or removing chips ends in a new layout followed by the
 * attachment and height callbacks, while a text change reports the height alone. Layout is
 * computed with y pointing up, and toQt flips it when geometry is set.
 */
#include "cards_ui/card_input_view.h"

#include "cards/card_chip_layout.h"
#include "cards/card_composer.h"
#include "cards_ui/card_attach_chip.h"
#include "cards_ui/card_reply_fx_view.h"
#include "cards_ui/qt_card_pasteboard.h"
#include "settings/ui_strings.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qor {

namespace {

constexpr int kFontPixels = 13;
constexpr int kInsetX = 2;
constexpr int kInsetY = 5;
constexpr int kLinePadding = 5;


// Translates Qt keys to the codes CardComposer::action expects; 0 stands for a key that has no
// code here.
std::uint16_t keyCodeOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return: return CardComposer::kKeyReturn;
        case Qt::Key_Enter: return CardComposer::kKeyPadEnter;
        case Qt::Key_Escape: return CardComposer::kKeyEscape;
        default: return 0;
    }
}

/// Exactly Command: Control on this platform (Qt maps the Mac's Command key to it), or the
/// Super key alone; no other modifier.
bool isCommandOnly(Qt::KeyboardModifiers modifiers) {
    // The keypad flag tells where a key sits, not that a modifier is held, so it is removed before
    // the exact comparison. Control with Shift does not match.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    return held == Qt::ControlModifier || held == Qt::MetaModifier;
}

// Both event() and handleKeyEquivalent() ask this, so the keys claimed from the window are the
// same ones the editor acts on.
bool isKeyEquivalent(const QKeyEvent& event) {
    if (!isCommandOnly(event.modifiers())) return false;
    switch (event.key()) {
        case Qt::Key_V:
        case Qt::Key_C:
        case Qt::Key_X:
        case Qt::Key_A:
        case Qt::Key_Z: return true;
        default: return false;
    }
}

/// A highlighter pen, drawn: the platform has no symbol set.
QIcon highlighterIcon(bool dark) {
    // 48 pixels at ratio 2 give a drawing area of 24 by 24 points, whose centre is the (12, 12)
    // used below.
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tone = CardFXColours::secondaryLabel(dark);
    p.translate(12, 12);
    p.rotate(45);
    p.setPen(QPen(tone, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-3, -8, 6, 11), 1.2, 1.2);
    QPainterPath tip;
    tip.moveTo(-3, 3);
    tip.lineTo(-1.5, 7);
    tip.lineTo(1.5, 7);
    tip.lineTo(3, 3);
    p.drawPath(tip);
    // The underline is placed from the top left corner and stays level, so the pen's shift and
    // rotation must be undone first.
    p.resetTransform();
    p.setPen(QPen(tone, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 20.5), QPointF(13, 20.5));
    return QIcon(pixmap);
}

}  // namespace

CardInputTextView::CardInputTextView(QWidget* parent) : QTextEdit(parent) {
    QFont font = this->font();
    font.setPixelSize(kFontPixels);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(0);
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The margins come to 7 points at the left and right and 5 at the top and bottom. lineCount()
    // and fieldHeight() count on the same constants.
    setViewportMargins(kInsetX + kLinePadding, kInsetY, kInsetX + kLinePadding, kInsetY);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit{background:transparent;border:none}"));
    setTabChangesFocus(false);
    connect(this, &QTextEdit::textChanged, this, [this] {
        // The placeholder is not part of the document, so the whole viewport is repainted when
        // text appears or goes away.
        viewport()->update();
        if (onTextChange) onTextChange();
    });
}

void CardInputTextView::setPlaceholder(const std::string& text) {
    placeholderText = text;
    viewport()->update();
}

void CardInputTextView::setDropSink(CardDropSink* newSink) { sink = newSink; }

bool CardInputTextView::event(QEvent* e) {
    // Take the Command shortcuts before the window's shortcuts do.
    if (e->type() == QEvent::ShortcutOverride && isKeyEquivalent(static_cast<QKeyEvent&>(*e))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // reaches handleKeyEquivalent().
        e->accept();
        return true;
    }
    return QTextEdit::event(e);
}

void CardInputTextView::keyPressEvent(QKeyEvent* event) {
    if (handleKeyEquivalent(*event)) return;
    const std::uint16_t code = keyCodeOf(*event);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (CardComposer::action(code, shift, hasMarkedText())) {
        case CardKeyAction::send:
            event->accept();
            if (onSend) onSend();
            return;
        case CardKeyAction::newline:
            event->accept();
            // Inserting through the cursor replaces the selection, as typing would.
            textCursor().insertText(QStringLiteral("\n"));
            return;
        case CardKeyAction::leave:
            event->accept();
            if (onLeave) onLeave();
            return;
        case CardKeyAction::pass:
            if ((code == CardComposer::kKeyReturn || code == CardComposer::kKeyPadEnter) && hasMarkedText()) {
                // Return while composing only commits the composition: no send, no line break.
                event->accept();
                commitComposition();
                return;
            }
            QTextEdit::keyPressEvent(event);
            return;
    }
}

bool CardInputTextView::handleKeyEquivalent(QKeyEvent& event) {
    if (!isKeyEquivalent(event)) return false;
    if (window()->focusWidget() != this) return false;
    event.accept();
    switch (event.key()) {
        case Qt::Key_V: pasteFromClipboard(); break;
        case Qt::Key_C:
            // Without a selection the copy is handed to the card, if it listens; copy() would have
            // nothing to put on the clipboard.
            if (!textCursor().hasSelection() && onCopyFallback) {
                onCopyFallback();
            } else {
                copy();
            }
            break;
        case Qt::Key_X: cut(); break;
        case Qt::Key_A: selectAll(); break;
        case Qt::Key_Z: undo(); break;
        default: break;
    }
    return true;
}

void CardInputTextView::inputMethodEvent(QInputMethodEvent* event) {
    // Stored before the base class runs, so that anything it triggers already sees the new state
    // in hasMarkedText(). An event that ends the composition carries an empty string and so clears
    // it.
    preedit = event->preeditString();
    QTextEdit::inputMethodEvent(event);
    viewport()->update();
}

void CardInputTextView::commitComposition() {
    if (QInputMethod* method = QGuiApplication::inputMethod()) method->commit();
    // An input method that answers does so through inputMethodEvent(), which has emptied the
    // preedit by now; going on would insert the text twice.
    if (preedit.isEmpty()) return;
    // No input method answered the commit (none runs offscreen): commit what it showed.
    QInputMethodEvent commit;
    commit.setCommitString(preedit);
    // The event has no preedit string of its own, so this call inserts the text and also ends the
    // composing state.
    inputMethodEvent(&commit);
}

void CardInputTextView::pasteFromClipboard() {
    // Stops here so that the attachment callback is not asked while the field cannot be edited.
    if (isReadOnly()) return;
    paste();
}

void CardInputTextView::insertFromMimeData(const QMimeData* source) {
    if (!source) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Drops that QTextEdit handles arrive here too. Comparing with the clipboard's own object
    // tells them apart, so a drop is not offered to the paste callback.
    const bool isPaste = clipboard && source == clipboard->mimeData();
    if (isPaste && onPasteAttachments && onPasteAttachments(QtCardPasteboard(*source))) return;
    if (!source->hasText()) return;
    // Plain text only, whatever else the source carries.
    textCursor().insertText(source->text());
}

void CardInputTextView::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    // Composed text is not in the document until it is committed, so an empty document alone does
    // not mean that nothing is shown.
    if (!document()->isEmpty() || placeholderText.empty() || hasMarkedText()) return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(placeholderText));
}

void CardInputTextView::mousePressEvent(QMouseEvent* event) {
    // Focus is requested before the base class handles the press and places the cursor.
    if ((!window()->isActiveWindow() || window()->focusWidget() != this) && onFocusRequest) onFocusRequest();
    QTextEdit::mousePressEvent(event);
}

// A drag may name either the editor or its viewport as its source, so both are compared. Such
// drags stay with QTextEdit, which lets text be moved within the field.
bool CardInputTextView::isOwnDrag(const QDropEvent& event) const {
    return event.source() == this || event.source() == viewport();
}

void CardInputTextView::dragEnterEvent(QDragEnterEvent* event) {
    // The route is chosen once per drag and kept in this flag, so the later move, leave and drop
    // events go to the same receiver that saw the drag enter.
    forwardingDrop = false;
    if (sink && !isOwnDrag(*event)) {
        const std::vector<std::string> types = QtCardPasteboard(*event->mimeData()).types();
        forwardingDrop = CardDropPayload::hasPayload(types) || CardDropPayload::hasText(types);
    }
    if (forwardingDrop) {
        CardDropForwarding::enter(sink, *event);
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void CardInputTextView::dragMoveEvent(QDragMoveEvent* event) {
    if (forwardingDrop) {
        // A move is reported as another enter, so the sink gets to answer again for the new
        // position.
        CardDropForwarding::enter(sink, *event);
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void CardInputTextView::dragLeaveEvent(QDragLeaveEvent* event) {
    if (forwardingDrop) {
        forwardingDrop = false;
        CardDropForwarding::leave(sink);
        return;
    }
    QTextEdit::dragLeaveEvent(event);
}

void CardInputTextView::dropEvent(QDropEvent* event) {
    if (forwardingDrop) {
        forwardingDrop = false;
        CardDropForwarding::drop(sink, *event);
        return;
    }
    QTextEdit::dropEvent(event);
}

CardInputView::CardInputView(QWidget* parent) : QWidget(parent) {
    createWidgets();
    applySendable();
}

void CardInputView::createWidgets() {
    setAttribute(Qt::WA_TranslucentBackground);
    editor = new CardInputTextView(this);
    editor->resize(200, 20);
    editor->onTextChange = [this] {
        if (onHeightChange) onHeightChange();
    };
    scrap = new QToolButton(this);
    scrap->setAutoRaise(true);
    scrap->setFocusPolicy(Qt::NoFocus);
    scrap->setIcon(highlighterIcon(false));
    scrap->setIconSize(QSize(18, 18));
    scrap->setToolTip(QString::fromStdString(UIStrings::t(LKey::cardScraps)));
    scrap->setAccessibleName(QString::fromStdString(UIStrings::t(LKey::cardScraps)));
    scrap->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent}"));
    connect(scrap, &QToolButton::clicked, this, &CardInputView::scrapClicked);
}

void CardInputView::scrapClicked() {
    if (onScrapButton) onScrapButton(*scrap);
}

void CardInputView::setFieldFocused(bool focused) {
    focusRing = focused;
    update();
}

void CardInputView::setDark(bool isDark) {
    dark = isDark;
    scrap->setIcon(highlighterIcon(dark));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, CardFXColours::label(dark));
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(0x8A, 0x8A, 0x92) : QColor(0x9A, 0x9A, 0xA0));
    editor->setPalette(palette);
    for (CardAttachChip* chip : chipViews) chip->setDark(dark);
    update();
}

void CardInputView::applySendable() {
    // The order matters: setReadOnly() sets interaction flags of its own, and with read-only on it
    // would leave the text selectable. The flags set afterwards turn off selection as well.
    editor->setReadOnly(!sendable);
    editor->setTextInteractionFlags(sendable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    editor->setPlaceholder(UIStrings::t(sendable ? LKey::cardInputPlaceholder : LKey::cardRestingCantSend));
    update();
}

void CardInputView::insert(const std::string& string) {
    if (string.empty()) return;
    // The change reaches onHeightChange through textChanged, so no separate report is needed.
    editor->textCursor().insertText(QString::fromStdString(string));
}

std::string CardInputView::plainText() const { return editor->toPlainText().toStdString(); }

std::vector<std::filesystem::path> CardInputView::attachments() const {
    std::vector<std::filesystem::path> out;
    for (const CardAttachChip* chip : chipViews) out.push_back(chip->url());
    return out;
}

void CardInputView::addAttachments(const std::vector<std::filesystem::path>& urls) {
    for (const auto& url : urls) {
        // Paths are compared as written. A new chip joins the list before the next path is tested,
        // so a path given twice in one call gets one chip.
        const bool present = std::any_of(chipViews.begin(), chipViews.end(),
                                         [&](const CardAttachChip* chip) { return chip->url() == url; });
        if (present) continue;
        auto* chip = new CardAttachChip(url, this);
        chip->setDark(dark);
        chip->onRemove = [this](const std::filesystem::path& removed) { removeAttachment(removed); };
        chipViews.push_back(chip);
        // A child created after its parent is on screen stays hidden until it is shown explicitly.
        chip->show();
    }
    reportChange();
}

void CardInputView::removeAttachment(const std::filesystem::path& url) {
    std::erase_if(chipViews, [&](CardAttachChip* chip) {
        if (chip->url() != url) return false;
        // Deletion waits for the event loop, so the chip is hidden now to vanish at once.
        chip->hide();
        // The chip's own button may be the one reporting: let it finish first.
        chip->deleteLater();
        return true;
    });
    reportChange();
}

void CardInputView::clear() {
    // Emptying the text can already report a height while the chips are still listed;
    // reportChange() at the end gives the height without them.
    editor->setPlainText(QString());
    for (CardAttachChip* chip : chipViews) {
        chip->hide();
        chip->deleteLater();
    }
    chipViews.clear();
    editor->viewport()->update();
    reportChange();
}

void CardInputView::reportChange() {
    // Layout comes first so that the callbacks find the chips and the text box already placed.
    layoutField();
    if (onAttachmentsChange) onAttachmentsChange();
    if (onHeightChange) onHeightChange();
}

double CardInputView::lineHeight() const { return std::ceil(QFontMetricsF(editor->font()).lineSpacing()); }

int CardInputView::lineCount() const {
    // Measured on a copy at the editor's text width, so a hidden field measures like a shown one.
    const std::unique_ptr<QTextDocument> probe(editor->document()->clone());
    probe->setDefaultFont(editor->font());
    probe->setDocumentMargin(0);
    // The text width is the editor's width less both margins and a visible scroll bar: 200 points
    // without a bar leave 186. The floor of 10 keeps a very narrow field from producing a zero or
    // negative width.
    const double width = std::max(10, editor->width() - 2 * (kInsetX + kLinePadding) -
                                          (editor->verticalScrollBar()->isVisible() ? editor->verticalScrollBar()->width() : 0));
    probe->setTextWidth(width);
    const double used = probe->documentLayout()->documentSize().height();
    // The 0.01 absorbs rounding in the measured height. With a line height of 16, a height of 32.1
    // gives 2.006, less 0.01 is 1.996, so 2 lines rather than 3. An empty document still counts as
    // one line.
    return std::max(1, static_cast<int>(std::ceil(used / std::max(lineHeight(), 1.0) - 0.01)));
}

double CardInputView::fieldHeight() const {
    // The last 2 points are the one-point gaps layoutField() leaves above and below the editor.
    // With a line height of 16, two lines need 32 + 10 + 2 = 44, and five or more stop at 92.
    return lineHeight() * std::min(lineCount(), kMaxLines) + 2 * kInsetY + 2;
}

double CardInputView::chipsHeight() const {
    if (chipViews.empty()) return 0;
    std::vector<double> widths;
    for (const CardAttachChip* chip : chipViews) widths.push_back(chip->preferredWidth());
    const int rows = CardChipLayout::rows(CardChipLayout::place(widths, availableWidth - 16, kChipGap));
    // One row takes 30 points and two or more take 58, matching the two rows layoutField() shows.
    return std::min(rows, 2) * kChipRow + 2;
}

// Turns a y-up rectangle into Qt's y-down one. In a view 100 high, a box at y 8 with height 24
// gets its top at 100 - 8 - 24 = 68.
QRect CardInputView::toQt(const QRectF& r) const {
    return QRect(static_cast<int>(std::lround(r.x())), static_cast<int>(std::lround(height() - r.y() - r.height())),
                 static_cast<int>(std::lround(r.width())), static_cast<int>(std::lround(r.height())));
}

void CardInputView::layoutField() {
    const double w = width();
    const double fh = fieldHeight();
    // A low field has the button centred beside it: height 28 gives y 10. A taller one keeps the
    // button 2 points below the top of the box: height 44 gives y 26, so the button ends at 50 and
    // the box at 52.
    const double buttonY = fh <= 30 ? 8 + (fh - 24) / 2 : fh - 18;
    scrap->setGeometry(toQt({6, buttonY, 24, 24}));
    const double x = 6 + 24 + 4;
    // The box starts at 34, after the button, and ends 8 points before the right edge, so a view
    // 400 wide gets a box of 358. A view too narrow gets width 0, not a negative one.
    box = QRectF(x, 8, std::max(w - x - 8, 0.0), fh);
    editor->setGeometry(toQt(box.adjusted(4, 1, -4, -1)));

    std::vector<double> widths;
    for (const CardAttachChip* chip : chipViews) widths.push_back(chip->preferredWidth());
    const auto placed = CardChipLayout::place(widths, w - 16, kChipGap);
    const int visibleRows = std::min(CardChipLayout::rows(placed), 2);
    for (std::size_t i = 0; i < chipViews.size(); ++i) {
        CardAttachChip* chip = chipViews[i];
        const CardChipPlacement& at = placed[i];
        if (at.row >= 2) {
            chip->hide();  // still attached: it goes with the reply
            continue;
        }
        // Row 0 is the upper one. With a field height of 28 and two rows, row 0 sits at y 68 and
        // row 1 at 40, which is 4 points above the box.
        const double y = fh + 12 + (visibleRows - 1 - at.row) * kChipRow;
        chip->setGeometry(toQt({at.x + 8, y, std::min(w - 16, widths[i]), double(CardAttachChip::kHeight)}));
        // Brings back a chip that an earlier, narrower layout had hidden.
        chip->show();
    }
    update();
}

void CardInputView::resizeEvent(QResizeEvent*) { layoutField(); }

void CardInputView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width(), 1), CardFXColours::line(dark));
    const QRect qtBox = toQt(box);
    // The half-point inset centres the outline within the box's edge so that the stroke is not cut
    // off or blurred.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(qtBox).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = CardFXColours::neutralChip(dark);
    if (!sendable) fill.setAlphaF(0.03f);
    painter.fillPath(shape, fill);
    if (focusRing) {
        painter.setPen(QPen(CardFXColours::accent(dark), 1.5));
    } else {
        painter.setPen(QPen(CardFXColours::line(dark), 1));
    }
    painter.drawPath(shape);
}

}  // namespace qor
