#pragma once

#include "cards/answer_entry.h"
#include "cards/card_conversation.h"
#include "cards/card_drop_payload.h"
#include "cards/card_scrap.h"
#include "cards/card_fx.h"
#include "cards/card_input_focus.h"
#include "cards/card_surface.h"
#include "cards/stack_card.h"
#include "agent/answer_card_style.h"
#include "platform/geometry/geometry.h"

#include <QWidget>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QToolButton;
class QVariant;

namespace qor {

namespace platform {
class DispatchWorkItem;
}

class AnswerCardHoverView;
class AnswerCardGrip;
class AnswerCardPanel;
class AnswerCardReplyFX;
class CardReplyFXView;
class AnswerCardWebView;
class CardHighlightProxy;
class CardDropOverlay;
class CardInputView;
class CardLiveSection;
class CardNewPill;
class CardThreadPager;

/// The rounded background of a card, parent of every card view: fill, border, the line under
/// the header, and the pointer's entering and leaving.
/// Queue: main.
class AnswerCardBackground final : public QWidget {
public:
    explicit AnswerCardBackground(QWidget* parent);

    std::function<void(bool inside)> onHover;
    /// A press and release on the background itself (not on a view above it), at this point.
    std::function<void(QPointF point)> onClickAt;
    /// The application's palette changed: the system appearance may have turned light or dark.
    std::function<void()> onAppearanceChanged;
    bool showsDivider = true;
    /// None: the settings window's card colour.
    std::optional<QColor> fill;
    double fillAlpha = 1;
    bool selected = false;
    bool dark = false;
    /// The card that takes drags over the background (none: they are refused).
    void setDropSink(CardDropSink* sink);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CardDropSink* dropSink = nullptr;
};

/// One floating answer card: its panel, header, page and heights, folding, auto-close and
/// closing, and where a click inside it goes. Created, placed, updated and closed by the card
/// centre. Coordinates given to and read from the card are screen points with y growing
/// upwards; the card turns them into the window system's own.
/// Queue: main.
class AnswerCard final : public CardSurface,
                         public StackCard,
                         public CardConversation,
                         public CardFocusTarget,
                         public CardDropSink {
public:
    static constexpr double kHeader = 36;
    static constexpr double kMargin = 26;
    static constexpr double kCornerRadius = 12;
    static constexpr double kDefaultMaxBody = 460;
    /// Body height taken when the page cannot be measured.
    static constexpr double kFallbackBody = 120;

    AnswerCard(AnswerEntry entry, double width, AnswerCardStyle style);
    ~AnswerCard() override;
    AnswerCard(const AnswerCard&) = delete;
    AnswerCard& operator=(const AnswerCard&) = delete;

    const AnswerEntry& entry() const { return current; }
    void update(AnswerEntry entry);
    /// Places the window so that the card's top-left corner is at `topLeft` and lays it out.
    void applyFrame(platform::Point topLeft);
    void setCollapsed(bool collapsed);
    void toggleFold();
    /// Fades the window out, hides it and reports `onClose`.
    void close();
    void restartAutoClose();
    void copyOriginal();
    void toggleFolderMute();
    void refreshMute();

    double naturalHeight() const;
    double targetHeight() const;
    double height() const;
    double quoteHeight() const;
    double inputHeight() const;
    double webHeight() const;
    bool excludedFromStack() const { return pinned || resizing; }
    double baseAlpha() const;
    void fxRelayout(bool heightChanged);
    /// Whether the window is cut to the card: on an X screen without a compositing manager,
    /// where the translucent shadow margin would show black.
    bool isShapedToCard() const { return shapedToCard.value_or(false); }

    /// A click at `p` in card coordinates (origin bottom left): buttons and the reply field
    /// keep theirs, the quote toggles, the page is asked for a link, anything else is a plain
    /// click.
    void clicked(platform::Point p);
    /// The link under a point of the page (CSS pixels from the page's top left).
    void linkHref(platform::Point pagePoint, std::function<void(std::optional<std::string>)> done);
    void setHovered(bool inside);

    // Highlights (answer_card_highlights.cpp). The highlighter runs in the page as
    // `window.__shl`, in the application's script world.
    /// Adds the highlighter to `view`'s scripts (document end, main frame) and gives the proxy
    /// that receives its "hl" posts; the card attaches itself to the proxy.
    static std::unique_ptr<CardHighlightProxy> installHighlight(AnswerCardWebView& view);
    /// Evaluates `js` in the page's main frame, in the application's world; `done` (main queue)
    /// gets the script's value, an invalid value when evaluation failed. Nothing after the card
    /// is gone.
    void evalHL(const std::string& js, std::function<void(const QVariant&)> done = nullptr);
    /// Paints the session's stored highlights (`highlightSource`); nothing when there are none.
    void reapplyHighlights() override;
    /// A selection was released in the page: copies `copied`, shows the copy notice, paints the
    /// new highlight in place of those it overlaps in the same block, and reports `onScrap`.
    void selectionReleased(const std::string& msg, std::int64_t start, std::int64_t end, const std::string& text,
                           const std::string& copied);
    /// The id of the highlight under a page point (CSS pixels from the top left); none when
    /// there is none or the script fails.
    void highlightID(platform::Point pagePoint, std::function<void(std::optional<std::string>)> done);
    /// The highlight menu at `at` in card coordinates (y up): "Put in message box" and
    /// "Remove". Nothing when the id is not among the session's highlights.
    void showHighlightMenu(const std::string& id, platform::Point at);
    /// Scrolls the page so that the highlight is centred.
    void scrollToHighlight(const std::string& id);
    /// The highlight menu last shown (for tests); none before the first.
    QMenu* highlightMenu() const { return hlMenu.get(); }

    /// The stored highlights of this card's session, newest first; the card centre's
    /// conversation handlers set these three.
    std::function<std::vector<CardScrap>()> highlightSource = [] { return std::vector<CardScrap>{}; };
    std::function<void(const CardScrap&)> onScrap;
    std::function<void(const std::string& id)> onScrapRemove;

    /// The hover-to-listen view over the card.
    AnswerCardHoverView& hover() { return *hoverView; }

    // Moving, resizing, pinning and the style.
    /// Wires the grip's press, drag and release to the card (once, while the card is built).
    void setupGrip();
    /// The text style: theme, background, opacity and, with `reloadBody`, the page's variables
    /// (a page still loading is loaded again) and its measured height.
    void applyStyle(const AnswerCardStyle& style, bool reloadBody);
    /// Back under the stack's control: not pinned, no own height, `defaultWidth` wide (the page
    /// is measured again when the width changed).
    void unpin(double defaultWidth) override;
    /// The visible frame (y up) of the panel's screen, else of the primary screen, else
    /// (0, 0, 1440, 900).
    platform::Rect visibleFrame() const;
    /// The voice band's height now (animated).
    double bandHeight() const;
    AnswerCardGrip& gripView() { return *grip; }
    CardReplyFXView& effectsView() { return *fxView; }
    const AnswerCardStyle& cardStyle() const { return style; }
    /// The style the page gets: the card's own, with the automatic theme resolved to the light or
    /// dark one of the system appearance, so the page's colours always match the card's chrome.
    AnswerCardStyle pageStyle() const;

    // State the centre reads and writes.
    bool collapsed = false;
    bool userCollapsed = false;
    std::optional<double> assigned;
    std::optional<double> laid;
    bool displayed = false;
    double maxBodyHeight = kDefaultMaxBody;
    double autoCloseSeconds = 0;
    double width = 400;
    std::optional<double> customHeight;
    bool pinned = false;
    bool resizing = false;
    bool inputVisible = false;
    bool hovered = false;
    bool isPageLoaded = false;
    bool reduceMotion = false;
    std::optional<platform::Point> lastTopLeft;

    std::function<void(AnswerCard&)> onClose;
    std::function<void(AnswerCard&)> onResize;
    std::function<void(AnswerCard&)> onLoaded;
    std::function<void(AnswerCard&)> onClick;
    std::function<void(AnswerCard&)> onUserExpand;
    /// A move or a resize by the grip ended in this zone.
    std::function<void(AnswerCard&, const CardGrabZone&)> onPlaced;
    /// Every link the user clicks in the page (the link rules decide what it may do).
    std::function<void(const std::string& href)> onLink;

    AnswerCardPanel& panel() { return *window; }
    AnswerCardBackground& background() { return *root; }
    AnswerCardWebView& webView() { return *web; }
    CardNewPill& newMessagesPill() { return *newPill; }
    /// Whether the page shows the failure text because the answer's page did not load.
    bool showsLoadFailure() const { return showingLoadFailure; }
    AnswerCardReplyFX& effects() { return *fx; }
    CardLiveSection& live() { return *liveSection; }
    std::vector<QToolButton*> headerButtons() const;
    QLabel& titleLabel() { return *title; }
    QLabel& timeLabel() { return *timeText; }
    QLabel& previewLabel() { return *preview; }
    QLabel& quoteLabel() { return *quote; }
    /// The window's frame in screen points (y up), margin included.
    platform::Rect windowFrame() const { return frame; }
    /// The card's own rectangle on screen (y up).
    platform::Rect screenRect() const;

    // CardSurface
    bool pageLoaded() const override { return isPageLoaded; }
    void evaluate(const std::string& script, std::function<void(const CardScriptNumbers&)> done) override;
    std::string entryID() const override { return current.id; }
    std::vector<std::string> threadUserTail() const override { return current.threadUserTail; }
    std::shared_ptr<CardThreadSource> thread() const override { return current.thread; }
    double bodyHeight() const override { return body; }
    void setBodyHeight(double points) override { body = points; }
    double maxBody() const override { return maxBodyHeight; }
    void requestResize() override;
    void relayout(bool heightChanged) override { fxRelayout(heightChanged); }
    void showNewPill(bool shown) override;
    void showQuote(const std::string& text, bool expanded) override;

    // StackCard: the card centre's view of the card.
    const AnswerEntry& stackEntry() const override { return current; }
    void setHandlers(StackCardHandlers handlers) override;
    void setResizeHandler(std::function<void(StackCard&)> handler) override { stackResize = std::move(handler); }
    std::function<void(StackCard&)> resizeHandler() const override { return stackResize; }
    void setMaxBody(double points) override { maxBodyHeight = points; }
    void setAutoClose(double seconds) override { autoCloseSeconds = seconds; }
    void updateEntry(AnswerEntry next) override { update(std::move(next)); }
    void closeCard() override { close(); }
    void placeAt(platform::Point point) override { applyFrame(point); }
    void fold(bool value) override { setCollapsed(value); }
    void bringToFront() override;
    void arrive() override;
    void restartCountdown() override { restartAutoClose(); }
    void showReplyState(std::optional<CardReplyState> state, bool selected, const std::vector<CardSentItem>& items,
                        bool hookOnly) override;
    bool isCollapsed() const override { return collapsed; }
    bool isUserCollapsed() const override { return userCollapsed; }
    void setUserCollapsed(bool value) override { userCollapsed = value; }
    bool isLoaded() const override { return isPageLoaded; }
    bool isDisplayed() const override { return displayed; }
    void setDisplayed(bool value) override { displayed = value; }
    bool isExcludedFromStack() const override { return excludedFromStack(); }
    void setAssigned(std::optional<double> height) override { assigned = height; }
    std::optional<double> laidHeight() const override { return laid; }
    void setLaidHeight(std::optional<double> height) override { laid = height; }
    double cardNaturalHeight() const override { return naturalHeight(); }
    double cardTargetHeight() const override { return targetHeight(); }
    double cardHeight() const override { return height(); }
    double cardWidth() const override { return width; }
    std::optional<platform::Point> topLeft() const override { return lastTopLeft; }
    CardConversation* conversation() override { return this; }

    // The conversation: reply field, drops, the toast and copying the body's selection.
    static constexpr double kToastSeconds = 1.2;
    static constexpr double kToastFadeSeconds = 0.25;
    /// Replaces the attachment cache folder for drops when set.
    static std::optional<std::filesystem::path>& dropCacheOverride();
    static std::filesystem::path dropCacheDir();
    CardInputView& input() { return *field; }
    CardDropOverlay& dropOverlay() { return *overlay; }
    QLabel& toastLabel() { return *toast; }
    /// A click on the card gives the reply field the keyboard when it is shown and can send.
    void focusFromCardClick();
    /// Shows the text above the reply field; it fades out 1.2 s later unless a newer one came.
    void showToast(const std::string& text);
    void layoutToast();
    /// Copies the selection of the answer's page to the clipboard.
    void copyBodySelection();
    [[nodiscard]] bool dropAttach(const std::vector<std::filesystem::path>& urls);
    /// Says on the card which dropped or pasted file was too large to go with the reply.
    void tellRefused(const std::vector<CardAttachRefusal>& refused);
    [[nodiscard]] bool dropInsertText(const std::string& text);
    /// The centre's handlers: the session's highlights, making and removing one, the scrap menu.
    const CardConversationHandlers& conversationHandlers() const { return chat; }

    // CardConversation
    void setConversationHandlers(CardConversationHandlers handlers) override;
    void setInputVisible(bool visible) override;
    void setSendable(bool sendable) override;
    bool canTakeInput() const override;
    std::string inputText() const override;
    std::vector<std::string> attachmentPaths() const override;
    void addAttachmentPaths(const std::vector<std::string>& paths) override;
    void removeAttachmentPath(const std::string& path) override;
    void clearInput() override;
    void insertInput(const std::string& text) override;
    void focusInput() override { CardInputFocus::shared().begin(*this); }
    void refreshHighlights() override;
    void scrollToScrap(const std::string& id) override;

    // CardFocusTarget
    std::string focusProject() const override { return current.project; }
    bool isPanelKey() const override;
    bool isTextFirstResponder() const override;
    void makeTextFirstResponder() override;
    void resignTextFirstResponder() override;
    void setPanelAllowsKey(bool allows) override;
    void makePanelKey() override;
    void setFieldFocused(bool focused) override;
    std::string fieldText() const override { return inputText(); }
    void insertFieldText(const std::string& text) override { insertInput(text); }
    std::unique_ptr<CardFocusWatch> watchFocus(CardFocusWatchHandlers handlers) override;

    // CardDropSink
    CardDropState dropState(const CardPasteboard& pasteboard) override;
    CardDragOperation cardDropEntered(const CardPasteboard& pasteboard) override;
    bool cardDropPerform(const CardPasteboard& pasteboard) override;
    void cardDropExited() override;
    void setHoverHooks(StackCardHoverHooks hooks) override;
    void syncHover(bool selected, bool delivered) override;
    std::optional<CardReplyState> shownReplyState() const override;
    void applyCardStyle(const AnswerCardStyle& next, bool reloadBody) override { applyStyle(next, reloadBody); }
    bool isReplySelected() const override;
    void runQuickCountdown(std::optional<double> remaining, double total) override;
    void voiceLevel(float level) override;
    void voiceText(const std::string& text) override;
    platform::Rect cardScreenRect() const override { return screenRect(); }
    platform::Rect cardVisibleFrame() const override { return visibleFrame(); }

    /// The page document as loaded (for tests and the snapshot harness).
    const std::string& documentHTML() const { return document; }

private:
    void setupChat();
    void inputHeightChanged();
    /// Places the reply field, the drop overlay and the toast for a card of width `w`.
    void layoutChat(double w, double fieldHeight);
    bool fieldAcceptsDrops() const;
    void applyChatTheme(bool dark);
    /// A point of `root` inside the shown reply field.
    bool clickIsInField(QPoint inRoot) const;
    /// Cuts the window to the card where no compositor blends its margin (see `isShapedToCard`).
    void applyCardShape();
    void buildHeader();
    void fillHeader();
    /// The pill's click: scroll the body to its end, then hide the pill (once, while building).
    void setupLive();
    /// Places the pill centred 8 points above the web view's bottom edge; hidden while it is not
    /// wanted, the card is folded or the web view is hidden.
    void layoutNewPill();
    /// Loads the page of the current entry, style and live section.
    void load();
    /// A load of the web view ended: measures the page, or puts the failure text in its place.
    void pageLoadFinished(bool ok);
    /// Loads the page that says the answer could not be shown (once; its own failure is final).
    void showLoadFailure();
    void measured(const QVariant& value);
    void applyTheme();
    /// A rectangle in card coordinates (y up) as a child-widget rectangle of `root`.
    QRect toRoot(const platform::Rect& r) const;

    AnswerEntry current;
    AnswerCardStyle style;
    std::unique_ptr<AnswerCardPanel> window;
    std::optional<bool> shapedToCard;  // decided at the first layout, none before
    AnswerCardBackground* root = nullptr;
    QLabel* title = nullptr;
    QLabel* timeText = nullptr;
    QLabel* preview = nullptr;
    QLabel* quote = nullptr;
    QToolButton* muteButton = nullptr;
    QToolButton* copyButton = nullptr;
    QToolButton* foldButton = nullptr;
    QToolButton* closeButton = nullptr;
    AnswerCardWebView* web = nullptr;
    std::unique_ptr<CardLiveSection> liveSection;
    std::unique_ptr<CardThreadPager> threadPager;
    std::unique_ptr<CardHighlightProxy> highlightProxy;
    std::unique_ptr<QMenu> hlMenu;
    AnswerCardHoverView* hoverView = nullptr;
    std::unique_ptr<AnswerCardReplyFX> fx;
    std::unique_ptr<CardReplyFXView> fxView;  // after `fx`: it lets go of the model first
    AnswerCardGrip* grip = nullptr;           // child of `root`
    CardTween fade;
    std::shared_ptr<platform::DispatchWorkItem> autoCloseTimer;
    std::string document;
    std::string quoteText;
    bool quoteExpanded = false;
    bool newPillShown = false;
    CardNewPill* newPill = nullptr;  // child of `root`
    bool closing = false;
    double body = 0;
    platform::Rect frame;
    int muteObserver = 0;
    std::uint64_t loadGeneration = 0;
    bool loadInFlight = false;        // a load of ours started and has not finished
    bool showingLoadFailure = false;  // the page is the failure text
    std::function<void(StackCard&)> stackResize;
    CardInputView* field = nullptr;
    CardDropOverlay* overlay = nullptr;
    QLabel* toast = nullptr;
    std::uint64_t toastToken = 0;
    CardTween toastFade;
    double lastInputHeight = 0;
    CardConversationHandlers chat;
    // Reset first in the destructor: closures handed out check it before touching the card.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace qor
