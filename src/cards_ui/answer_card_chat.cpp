// The answer card's conversation: its reply field, the drops on its views, the toast, and the
// reply field's keyboard focus as the card's panel gives it.
#include "cards_ui/answer_card.h"

#include "cards/answer_card_reply_fx.h"
#include "cards/card_attach_cache.h"
#include "cards/card_composer.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_attach_chip.h"
#include "cards_ui/card_drop_overlay.h"
#include "cards_ui/card_input_view.h"
#include "cards_ui/qt_card_pasteboard.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <fmt/format.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace qor {

namespace {

// Without a selection the script yields an empty string, which copyBodySelection() drops before it
// reaches the clipboard.
constexpr const char* kSelectionScript = "(function(){var s=getSelection();return s?s.toString():''})()";
// The guard makes this a no-op on a page where the highlight object has not been set up.
constexpr const char* kClearHighlightsScript = "window.__shl && window.__shl.clear()";

QString qs(const std::string& s) { return QString::fromStdString(s); }

/// Watches the application's mouse-downs and the card panel's activation for the reply-field
/// focus; undoes both when destroyed.
class QtCardFocusWatch final : public QObject, public CardFocusWatch {
public:
    // wasKey starts from the panel's present state, so a panel that is already active reports its
    // very first deactivation.
    QtCardFocusWatch(QWidget& panel, CardFocusWatchHandlers handlers)
        : panel(&panel), handlers(std::move(handlers)), wasKey(panel.isActiveWindow()) {
        // A filter on the application object sees the events of all its widgets, which is how
        // presses in other windows of the application are noticed.
        qApp->installEventFilter(this);
        // This platform tells no application of another's clicks; a click elsewhere shows as
        // this application losing the keyboard.
        // The state is read again a turn later: keys moving between two of our own windows can
        // leave the application inactive for a moment.
        stateConnection = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                           [this](Qt::ApplicationState state) {
                                               if (state == Qt::ApplicationActive) return;
                                               // The watch is the timer's context object, so
                                               // destroying it before the next turn drops the
                                               // pending call.
                                               QTimer::singleShot(0, this, [this] {
                                                   if (QGuiApplication::applicationState() != Qt::ApplicationActive &&
                                                       this->handlers.mouseDownElsewhere) {
                                                       this->handlers.mouseDownElsewhere();
                                                   }
                                               });
                                           });
    }
    ~QtCardFocusWatch() override {
        qApp->removeEventFilter(this);
        QObject::disconnect(stateConnection);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The widget check comes before the casts below, because the same press is also delivered
        // to the native window object, which is no widget. A press that a widget ignores travels
        // on to its parent and passes here again, so the handler can run more than once for one
        // click.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
                const QWidget* window = static_cast<QWidget*>(watched)->window();
                // The argument tells a press in the card's panel from one in another window of the
                // application. A popup menu is a window of its own, so a press in it counts as
                // outside the panel.
                if (handlers.mouseDownHere) handlers.mouseDownHere(window == panel.data());
            }
        } else if (event->type() == QEvent::WindowActivate && watched == panel.data()) {
            // This is never cleared, so after the first activation each later deactivation is
            // reported.
            wasKey = true;
        } else if (event->type() == QEvent::WindowDeactivate && watched == panel.data() && wasKey) {
            // Only a panel that became key can resign: re-showing it while its flags change
            // deactivates it once on the way.
            if (handlers.resignedKey) handlers.resignedKey();
        }
        return false;  // the event always goes on unchanged
    }

private:
    // The pointer turns null when the panel is deleted, and the comparisons above then match no
    // event.
    QPointer<QWidget> panel;
    CardFocusWatchHandlers handlers;
    QMetaObject::Connection stateConnection;
    bool wasKey = false;
};

}  // namespace

void AnswerCardBackground::setDropSink(CardDropSink* sink) { CardDropForwarding::setSink(*this, dropSink, sink); }
void AnswerCardBackground::dragEnterEvent(QDragEnterEvent* event) { CardDropForwarding::enter(dropSink, *event); }
// A move is forwarded as another enter, so the sink gives its answer anew as the drag goes on.
void AnswerCardBackground::dragMoveEvent(QDragMoveEvent* event) { CardDropForwarding::enter(dropSink, *event); }
void AnswerCardBackground::dragLeaveEvent(QDragLeaveEvent*) { CardDropForwarding::leave(dropSink); }
void AnswerCardBackground::dropEvent(QDropEvent* event) { CardDropForwarding::drop(dropSink, *event); }

// Returns a reference so that a caller can set or reset the directory for the whole process. While
// it is empty, dropCacheDir() falls back to the default.
std::optional<std::filesystem::path>& AnswerCard::dropCacheOverride() {
    static std::optional<std::filesystem::path> override;
    return override;
}

// Read at each drop, so a changed override applies from the next one. Pasted attachments do not
// come through here: their handler in setupChat() names the default directory itself.
std::filesystem::path AnswerCard::dropCacheDir() {
    return dropCacheOverride().value_or(CardAttachCache::defaultDir());
}

// Builds the reply field, the drop overlay and the toast as children of root, which owns them, and
// connects the field's callbacks to the card. root and web must exist before this runs.
void AnswerCard::setupChat() {
    field = new CardInputView(root);
    overlay = new CardDropOverlay(root);
    overlay->reduceMotion = reduceMotion;
    toast = new QLabel(root);
    QFont toastFont = toast->font();
    toastFont.setPixelSize(12);
    toastFont.setWeight(QFont::DemiBold);
    toast->setFont(toastFont);
    toast->setAlignment(Qt::AlignCenter);
    toast->setStyleSheet(QStringLiteral("color:white;background:rgba(26,26,26,209);border-radius:10px"));
    // The label takes ownership of the effect. showToast() casts it back to this exact type
    // without a check, so another kind of effect here would break the fade.
    toast->setGraphicsEffect(new QGraphicsOpacityEffect(toast));
    toast->hide();

    // The background, the page and the text field all report to the same sink, so a drag over any
    // of them reaches the cardDrop methods below.
    root->setDropSink(this);
    web->setDropSink(this);
    field->text().setDropSink(this);
    field->hide();
    // This has to follow the creation of both field and overlay, since it sets the theme on each.
    applyChatTheme(root->dark);

    // The callbacks hold a raw this together with a weak reference to lifetime, and test the
    // reference before touching a member. A call that comes after the card is gone then does
    // nothing. New callbacks here need the same test.
    std::weak_ptr<int> alive = lifetime;
    CardInputTextView& text = field->text();
    // A field that is not sendable does not take the keyboard, matching setSendable(), which gives
    // the focus up when sending is turned off.
    text.onFocusRequest = [this, alive] {
        if (!alive.expired() && field->sendable) CardInputFocus::shared().begin(*this);
    };
    text.onSend = [this, alive] {
        if (!alive.expired() && chat.onSubmit) chat.onSubmit();
    };
    // The conversation's handler runs first, while this card may still hold the focus; only then
    // does the keyboard go back to the previous application.
    text.onLeave = [this, alive] {
        if (alive.expired()) return;
        if (chat.onLeave) chat.onLeave();
        CardInputFocus::shared().end(CardFocusRestore::previousApp);
    };
    text.onCopyFallback = [this, alive] {
        if (!alive.expired()) copyBodySelection();
    };
    // The result says whether attachments were added. Refusals are told before the result is
    // tested, so a paste that yields no attachments can still show its toast.
    text.onPasteAttachments = [this, alive](const CardPasteboard& pasteboard) {
        if (alive.expired()) return false;
        std::vector<CardAttachRefusal> refused;
        const auto urls = CardAttachPasteboard::attachments(pasteboard, CardAttachCache::defaultDir(), &refused);
        tellRefused(refused);
        if (!urls) return false;
        field->addAttachments(*urls);
        return true;
    };
    field->onHeightChange = [this, alive] {
        if (!alive.expired()) inputHeightChanged();
    };
    // The handler gets the whole current list of paths, not just what was added or removed.
    field->onAttachmentsChange = [this, alive] {
        if (!alive.expired() && chat.onAttachmentsChange) chat.onAttachmentsChange(attachmentPaths());
    };
    field->onScrapButton = [this, alive](QToolButton& button) {
        if (alive.expired() || !chat.scrapMenu) return;
        // The menu deletes itself when closed; its actions hold the card weakly.
        auto* menu = new QMenu(&button);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The entries are asked for at each opening, so the menu shows the state at the time of
        // the click.
        for (const ScrapMenuEntry& entry : chat.scrapMenu()) {
            if (entry.kind == ScrapMenuEntry::Kind::separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(qs(entry.title));
            // Only entries of kind item can be enabled; any other kind that gets this far shows as
            // a greyed line, whatever its enabled flag says.
            action->setEnabled(entry.enabled && entry.kind == ScrapMenuEntry::Kind::item);
            if (!entry.image.empty()) action->setIcon(QIcon(CardAttachChip::thumbnail(entry.image)));
            if (!entry.toolTip.empty()) action->setToolTip(qs(entry.toolTip));
            // The action is copied into the connection because the entries live in a temporary
            // list that is gone once the loop ends, while the menu stays open. With the menu as
            // context, the connection ends with it.
            if (entry.action) QObject::connect(action, &QAction::triggered, menu, [run = entry.action] { run(); });
        }
        // popup() returns at once instead of waiting for a choice, which is why the menu lives on
        // the heap and deletes itself. It opens 4 below the button's lower edge.
        menu->popup(button.mapToGlobal(QPoint(0, button.height() + 4)));
    };
}

// A call made before setupChat() finds no field and does nothing; setupChat() applies the theme
// itself later.
void AnswerCard::applyChatTheme(bool dark) {
    if (!field) return;
    field->setDark(dark);
    overlay->setDark(dark);
}

// Replaces the whole set of handlers, so one left unset in the new set is cleared. highlightSource
// gets a function returning an empty list in that case and can be called without a test. The scrap
// handlers are copied out of chat, so a later change must come through this method to reach both
// places.
void AnswerCard::setConversationHandlers(CardConversationHandlers handlers) {
    chat = std::move(handlers);
    highlightSource = chat.highlightSource ? chat.highlightSource : [] { return std::vector<CardScrap>{}; };
    onScrap = chat.onScrap;
    onScrapRemove = chat.onScrapRemove;
}

// Resizes the card only when the input area changed by more than half a point. Going from 35 to 51
// asks for a resize, while 35 to 35.3 just lays the field out again within the room it has. The
// new height is stored before the resize is requested, so a repeated report of the same height
// does not ask again.
void AnswerCard::inputHeightChanged() {
    const double h = inputHeight();
    const double before = lastInputHeight;
    lastInputHeight = h;
    if (std::abs(h - before) > 0.5) {
        requestResize();
        return;
    }
    field->layoutField();
}

// Sums the attachment chips, 7 of space, the text field and 8 more: no chips and a 20 high field
// give 35. A hidden input or a collapsed card counts as 0, so whatever is placed by this height,
// such as the toast, moves along.
double AnswerCard::inputHeight() const {
    if (!inputVisible || collapsed) return 0;
    return field->chipsHeight() + 7 + field->fieldHeight() + 8;
}

// Places the reply area in the width and height the caller worked out. Below half a point the
// field is hidden rather than laid out in no room. Storing ih makes it the height that
// inputHeightChanged() compares the next report with.
void AnswerCard::layoutChat(double w, double ih) {
    field->availableWidth = w;
    field->setGeometry(toRoot({0, 0, w, ih}));
    field->setVisible(ih >= 0.5);
    if (ih >= 0.5) field->layoutField();
    lastInputHeight = ih;
    overlay->setGeometry(root->rect());
    // The overlay covers the whole root and has to lie above its sibling views to be seen over
    // them.
    overlay->raise();
    layoutToast();
}

// The flag changes before the frame is applied again because inputHeight() depends on it. The last
// top-left corner is kept; without one the card has not been placed yet, and only the field's
// visibility changes.
void AnswerCard::setInputVisible(bool visible) {
    inputVisible = visible;
    field->setVisible(visible);
    if (lastTopLeft) applyFrame(*lastTopLeft);
}

void AnswerCard::setSendable(bool sendable) {
    field->sendable = sendable;
    field->applySendable();
    // The focus is shared between cards, so it is ended only if this card holds it; another card's
    // typing is left alone.
    if (!sendable && CardInputFocus::shared().card() == this) CardInputFocus::shared().end(CardFocusRestore::previousApp);
}

// Drops test this at the moment they insert or attach, not only when the drag enters, since the
// card may change in between.
bool AnswerCard::canTakeInput() const { return inputVisible && !collapsed && field->sendable; }

void AnswerCard::focusFromCardClick() {
    // isHidden() is true only for a field that was itself hidden, whereas isVisible() would also
    // fail when a parent is not shown.
    if (inputVisible && !collapsed && !field->isHidden() && field->sendable) CardInputFocus::shared().begin(*this);
}

bool AnswerCard::clickIsInField(QPoint inRoot) const {
    // A hidden field keeps its old geometry, so the visibility test stops clicks there from being
    // swallowed.
    return field->isVisible() && field->geometry().contains(inRoot);
}

std::string AnswerCard::inputText() const { return field->plainText(); }

std::vector<std::string> AnswerCard::attachmentPaths() const {
    std::vector<std::string> out;
    for (const auto& url : field->attachments()) out.push_back(url.string());
    return out;
}

void AnswerCard::addAttachmentPaths(const std::vector<std::string>& paths) {
    field->addAttachments(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
}

void AnswerCard::removeAttachmentPath(const std::string& path) { field->removeAttachment(path); }

void AnswerCard::clearInput() { field->clear(); }

void AnswerCard::insertInput(const std::string& text) { field->insert(text); }

// The marks are put back from the callback, once the page has run the clearing script, so the
// clearing cannot remove the new ones.
void AnswerCard::refreshHighlights() {
    std::weak_ptr<int> alive = lifetime;
    web->evaluate(kClearHighlightsScript, [this, alive](const QVariant&) {
        if (!alive.expired()) reapplyHighlights();
    });
}

void AnswerCard::scrollToScrap(const std::string& id) {
    scrollToHighlight(id);
}

// ---- The keyboard focus, as the card's panel and field give it ----

bool AnswerCard::isPanelKey() const { return window->isActiveWindow(); }

// focusWidget() names the widget that has, or would get, the focus in this window, even while the
// window is inactive. A true result therefore does not mean that keys arrive; isPanelKey() answers
// that.
bool AnswerCard::isTextFirstResponder() const { return window->focusWidget() == &field->text(); }

void AnswerCard::makeTextFirstResponder() { field->text().setFocus(Qt::OtherFocusReason); }

void AnswerCard::resignTextFirstResponder() { field->text().clearFocus(); }

void AnswerCard::setPanelAllowsKey(bool allows) { window->setAllowsKey(allows); }

// Does nothing until setPanelAllowsKey(true) has been called. The window is shown first because a
// hidden one cannot be activated.
void AnswerCard::makePanelKey() {
    if (!window->allowsKey()) return;
    window->show();
    window->activateWindow();
}

void AnswerCard::setFieldFocused(bool focused) { field->setFieldFocused(focused); }

// The caller owns the watch, and watching lasts as long as that object.
std::unique_ptr<CardFocusWatch> AnswerCard::watchFocus(CardFocusWatchHandlers handlers) {
    return std::make_unique<QtCardFocusWatch>(*window, std::move(handlers));
}

// ---- The toast ----

void AnswerCard::showToast(const std::string& text) {
    // Shows the text at full strength, then fades it after kToastSeconds. A new toast replaces the
    // one on show and starts its own waiting time.
    toast->setText(QStringLiteral("  ") + qs(text) + QStringLiteral("  "));
    // An earlier fade may be partway through, so it is stopped before the opacity is set back to
    // full; otherwise its next step would dim the new text.
    toastFade.stop();
    static_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect())->setOpacity(1);
    toast->show();
    toast->raise();
    // layoutToast() skips a hidden toast, so this has to come after show().
    layoutToast();
    // The token ties a timer to its toast. If toast 1 is followed by toast 2 within the wait, the
    // first timer compares 1 with 2 and leaves the new one alone; the same test guards the hide at
    // the end of the fade.
    const std::uint64_t token = ++toastToken;
    std::weak_ptr<int> alive = lifetime;
    platform::DispatchQueue::main().asyncAfter(kToastSeconds, [this, alive, token] {
        if (alive.expired() || token != toastToken) return;
        toastFade.run(
            kToastFadeSeconds,
            [this, alive](double t) {
                if (!alive.expired()) static_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect())->setOpacity(1 - t);
            },
            [this, alive, token] {
                if (!alive.expired() && token == toastToken) toast->hide();
            },
            CardFX::easeOut, reduceMotion);
    });
}

// However many files were refused, a single toast names the first one. An empty list shows
// nothing, so callers can pass their list on untested.
void AnswerCard::tellRefused(const std::vector<CardAttachRefusal>& refused) {
    if (refused.empty()) return;
    // The name is cut in the middle so the toast stays inside the card.
    const QString name = toast->fontMetrics().elidedText(qs(refused.front().path.filename().string()),
                                                          Qt::ElideMiddle, static_cast<int>(width / 2));
    showToast(UIStrings::t(LKey::cardAttachTooLargeFmt, name.toStdString()));
}

// Centres the toast across the card, 10 beyond the reply field and the band. A card 300 wide with
// a size hint of 92 gives a toast of 100 at x 100.
void AnswerCard::layoutToast() {
    if (toast->isHidden()) return;
    const double w = toast->sizeHint().width() + 8;
    const double y = inputHeight() + bandHeight() + 10;
    toast->setGeometry(toRoot({(width - w) / 2, y, w, 22}));
}

// The page answers later, so the copy happens in the callback, which uses only the clipboard and
// not the card. A result that is no string, or an empty one, leaves the clipboard as it was. The
// log gets the character count, not the text.
void AnswerCard::copyBodySelection() {
    std::weak_ptr<int> alive = lifetime;
    web->evaluate(kSelectionScript, [alive](const QVariant& value) {
        if (alive.expired() || value.typeId() != QMetaType::QString) return;
        const QString selection = value.toString();
        if (selection.isEmpty()) return;
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(selection);
        logLine(fmt::format("카드 본문 선택 복사(⌘C): {}자", platform::Text::graphemeCount(selection.toStdString())));
    });
}

// ---- Drops ----

bool AnswerCard::fieldAcceptsDrops() const { return inputVisible && !collapsed; }

CardDropState AnswerCard::dropState(const CardPasteboard& pasteboard) {
    return CardDropPayload::state(fieldAcceptsDrops(), field->sendable, pasteboard.types());
}

// The overlay is shown for each state, also when the drop will not be taken; only the two ready
// states offer a copy to the drag's source.
CardDragOperation AnswerCard::cardDropEntered(const CardPasteboard& pasteboard) {
    const CardDropState state = dropState(pasteboard);
    overlay->show(state);
    return state == CardDropState::ready || state == CardDropState::readyText ? CardDragOperation::copy
                                                                              : CardDragOperation::none;
}

void AnswerCard::cardDropExited() { overlay->show(CardDropState::hidden); }

bool AnswerCard::cardDropPerform(const CardPasteboard& pasteboard) {
    overlay->show(CardDropState::hidden);
    // The state is worked out afresh, since the field may have been hidden or made unsendable
    // after the drag came in.
    const CardDropState state = dropState(pasteboard);
    auto insertText = [&] {
        const auto text = CardDropPayload::text(pasteboard);
        return text && dropInsertText(*text);
    };
    switch (state) {
        case CardDropState::readyText: return insertText();
        // Tries files first, then files the source has only promised, then plain text. Once
        // attachments are returned, the result of dropAttach() is final and the later steps are
        // not tried.
        case CardDropState::ready: {
            std::vector<CardAttachRefusal> refused;
            const auto urls = CardDropPayload::attachments(pasteboard, dropCacheDir(), &refused);
            tellRefused(refused);
            if (urls) return dropAttach(*urls);
            std::weak_ptr<int> alive = lifetime;
            // Promised files arrive through the callback later, so true here means only that
            // receiving has begun. dropAttach() checks the card again when they come.
            const bool started = CardDropPayload::receivePromises(
                pasteboard, dropCacheDir(), [this, alive](std::vector<std::filesystem::path> files) {
                    if (!alive.expired()) (void)dropAttach(files);
                });
            return started || insertText();
        }
        case CardDropState::hidden:
        case CardDropState::blocked: return false;
    }
    return false;
}

bool AnswerCard::dropAttach(const std::vector<std::filesystem::path>& urls) {
    if (urls.empty() || !canTakeInput()) return false;
    field->addAttachments(urls);
    logLine(fmt::format("카드 첨부(드롭): {}개", urls.size()));
    return true;
}

// Inserts at the caret if the user is typing in this field, and at the end of the text otherwise.
bool AnswerCard::dropInsertText(const std::string& text) {
    if (!canTakeInput()) return false;
    CardInputTextView& editor = field->text();
    const bool hasKeyboard = CardInputFocus::shared().card() == this && isTextFirstResponder();
    QTextCursor cursor = editor.textCursor();
    if (!hasKeyboard) {
        // Moving the cursor also drops any selection left in the field, so the insertion does not
        // replace it.
        cursor.movePosition(QTextCursor::End);
        editor.setTextCursor(cursor);
    }
    // The text in front of the insertion point is needed to join the two pieces: with "hello
    // world" and the caret at 5 it is "hello".
    const QString before = editor.toPlainText().left(cursor.selectionStart());
    field->insert(CardDropPayload::joined(before.toStdString(), text));
    logLine(fmt::format("카드 입력칸 글(드롭): {}자", platform::Text::graphemeCount(text)));
    return true;
}


}  // namespace qor
