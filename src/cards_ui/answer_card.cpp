/*
 * Runs one answer card window: header, quote line, web page, reply-state band and reply field,
 * stacked in one panel. New entries and themes are stored in the card and then pushed to its
 * views, while a change of height is announced through `requestResize`, and `applyFrame` places
 * the views from the heights valid at that moment. Card geometry is y up and Qt's is y down, so
 * positions pass through `flipHeight` or `toRoot`. Callbacks that can outlast the card hold a weak
 * copy of `lifetime` and do nothing once it has expired.
 */
#include "cards_ui/answer_card.h"

#include "agent/agent_project_mute.h"
#include "cards/answer_card_page.h"
#include "cards/answer_card_reply_fx.h"
#include "cards/answer_card_style.h"
#include "cards/answer_markdown.h"
#include "cards/card_live_section.h"
#include "cards/card_live_thread.h"
#include "cards/card_thread_section.h"
#include "cards_ui/answer_card_grip.h"
#include "cards_ui/answer_card_hover_view.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_highlight_proxy.h"
#include "cards_ui/card_new_pill.h"
#include "cards_ui/card_reply_fx_view.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "ui/x11_compositor.h"


#include <QClipboard>
#include <QWebEngineLoadingInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

constexpr double kButton = 24;

QColor qcolor(const AnswerCardThemes::RGBA& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

/// The top edge of the screens in the window system's coordinates (y down) turned into the
/// y-up coordinates of the cards: the primary screen's height is the pivot.
double flipHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 900;
}

/// Draws `symbol` on a header button in the secondary label colour of the card's appearance.
void showSymbol(QToolButton* button, const char* symbol, bool dark) {
    // The name stays on the button as a property, so `applyTheme` can redraw the current symbol in
    // another colour without knowing which state the button is in.
    button->setProperty("symbol", symbol);
    button->setIcon(CardSymbols::icon(symbol, CardFXColours::secondaryLabel(dark), 14));
}

QToolButton* headerButton(QWidget* parent, const char* symbol) {
    auto* button = new QToolButton(parent);
    showSymbol(button, symbol, false);
    button->setIconSize(QSize(14, 14));
    button->setAutoRaise(true);
    // Without a focus policy a click on a header button leaves the keyboard focus where it is, for
    // instance in a reply being typed.
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(static_cast<int>(kButton), static_cast<int>(kButton));
    return button;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

/// The system appearance as the application's palette carries it: dark when its window colour is.
bool systemAppearanceIsDark() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

/// The header's one-line labels keep their whole text aside and show it cut with an ellipsis
/// to the width they are given.
void setFullText(QLabel* label, const QString& text) {
    // The label's own text is overwritten by its cut form in `elideTo`. Cutting that again would
    // lose words for good, so each cut starts from this property.
    label->setProperty("fullText", text);
    label->setText(text);
}

QString fullText(const QLabel* label) { return label->property("fullText").toString(); }

void elideTo(QLabel* label, double width) {
    label->setText(label->fontMetrics().elidedText(fullText(label), Qt::ElideRight, static_cast<int>(width)));
}

}  // namespace

// The order of construction matters: `fx` takes a reference to `liveSection` and `fxView` one to
// `fx`, and `applyTheme` writes to the hover view, `fxView` and the grip, so it runs after all of
// them exist. The page is loaded last, when the header is filled and the handlers are in place.
AnswerCard::AnswerCard(AnswerEntry entry, double cardWidth, AnswerCardStyle cardStyle)
    : width(cardWidth), current(std::move(entry)), style(cardStyle) {
    window = std::make_unique<AnswerCardPanel>();
    root = new AnswerCardBackground(window.get());
    title = new QLabel(root);
    timeText = new QLabel(root);
    quote = new QLabel(root);
    preview = new QLabel(root);
    QFont titleFont = title->font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    QFont small = timeText->font();
    small.setPixelSize(12);
    timeText->setFont(small);
    quote->setFont(small);
    preview->setFont(small);
    preview->hide();
    quote->hide();
    buildHeader();
    web = new AnswerCardWebView(root);
    std::weak_ptr<int> alive = lifetime;
    root->onHover = [this, alive](bool inside) {
        if (!alive.expired()) setHovered(inside);
    };
    // The root reports points y down, while `clicked` takes them y up: in a root 300 high, a click
    // 10 below the top edge arrives as y = 290.
    root->onClickAt = [this, alive](QPointF p) {
        if (!alive.expired()) clicked({p.x(), root->height() - p.y()});
    };
    web->onPointerUp = [this, alive](QPoint p) {
        // A drag selects text for a highlight; only a click goes on to the click handling.
        if (alive.expired() || web->pointerDragged()) return;
        // The point is relative to the web view, so the view's offset in the root is added before
        // the flip. With the view's top at 40, a click 10 below it in a root 300 high becomes y =
        // 300 - 50 = 250.
        const QRect r = web->geometry();
        clicked({double(r.x() + p.x()), double(root->height() - (r.y() + p.y()))});
    };
    highlightProxy = installHighlight(*web);
    highlightProxy->attach(*this, lifetime);
    // Messages from the page are routed by handler name: "hl" to the highlight proxy, "thread" to
    // the pager, and other names are dropped. `threadPager` is created further down; the lambda
    // reads the member when a message arrives, not when it is installed.
    web->bridge().onPost = [this, alive](const std::string& handler, const QVariant& body) {
        if (alive.expired()) return;
        if (handler == "hl") {
            highlightProxy->receive(body);
            return;
        }
        if (handler != "thread") return;
        const std::string text = body.toString().toStdString();
        // The view points into the local `text` and is valid only during this call. A body that is
        // not a string is passed as `nullopt`, which keeps it apart from an empty string.
        threadPager->handleMessage(body.typeId() == QMetaType::QString ? std::optional<std::string_view>(text)
                                                                         : std::nullopt,
                                   [this] { liveSection->setNewPill(false); });
    };
    hoverView = new AnswerCardHoverView(root);
    hoverView->excludeBottom = [this, alive] { return alive.expired() ? 0.0 : inputHeight(); };
    hoverView->reduceMotion = [this, alive] { return !alive.expired() && reduceMotion; };
    // A load replaced by the next one ends as stopped, not failed, and is ignored.
    QObject::connect(&web->cardPage(), &QWebEnginePage::loadingChanged, root,
                     [this, alive](const QWebEngineLoadingInfo& info) {
                         if (alive.expired() || info.isErrorPage()) return;
                         if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) pageLoadFinished(true);
                         if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) pageLoadFinished(false);
                     });
    liveSection = std::make_unique<CardLiveSection>(*this);
    setupLive();
    threadPager = std::make_unique<CardThreadPager>(*this);
    fx = std::make_unique<AnswerCardReplyFX>(*this, *liveSection);
    setupChat();
    fxView = std::make_unique<CardReplyFXView>(*fx, *window);
    fxView->onRelayout = [this, alive](bool heightChanged) {
        if (!alive.expired()) fxRelayout(heightChanged);
    };
    fxView->onPanelAlpha = [this, alive](double alpha) {
        // Once the card is closing, the fade in `close` drives the opacity; a value written from
        // here would make the window flicker back.
        if (!alive.expired() && !closing) window->setWindowOpacity(alpha);
    };
    // While the session rests the page shows its colours muted to a fifth of their saturation.
    fxView->onDesaturate = [this, alive](bool desaturated) {
        if (alive.expired() || !isPageLoaded) return;
        // The closing `0` makes the script's value a plain number instead of the assigned string;
        // the value is not used.
        web->evaluate(desaturated ? "document.documentElement.style.filter='saturate(0.2)';0"
                                  : "document.documentElement.style.filter='';0",
                      nullptr);
    };
    fxView->attach(*root);
    grip = new AnswerCardGrip(root);
    setupGrip();
    // Both views cover the card's background, so their points are the same card points.
    hoverView->gripClaims = [this, alive](platform::Point p) {
        return !alive.expired() && (grip->isPressed() || grip->zone(p).kind != CardGrabZone::Kind::none);
    };
    // The observer itself only hands over to the main queue. Whether the card still exists is
    // checked there, when the block runs, since the card may go in between.
    muteObserver = AgentProjectMute::shared().addObserver([this, alive](const std::string&) {
        platform::DispatchQueue::main().async([this, alive] {
            if (!alive.expired()) refreshMute();
        });
    });
    // Only the automatic theme depends on the system. The page is reloaded too, because
    // `pageStyle` resolves that theme to light or dark before the page sees it.
    root->onAppearanceChanged = [this, alive] {
        if (!alive.expired() && style.theme == AnswerCardTheme::automatic) applyStyle(style, true);
    };
    applyTheme();
    window->setWindowOpacity(1);
    fillHeader();
    load();
}

// Expiring `lifetime` turns callbacks that are still queued into no-ops. The mute observer, timer
// and fade are then ended explicitly, since they are not tied to the card's widgets.
AnswerCard::~AnswerCard() {
    CardInputFocus::shared().forget(*this);
    lifetime.reset();
    AgentProjectMute::shared().removeObserver(muteObserver);
    if (autoCloseTimer) autoCloseTimer->cancel();
    fade.stop();
}

void AnswerCard::buildHeader() {
    muteButton = headerButton(root, "bell");
    copyButton = headerButton(root, "doc.on.doc");
    foldButton = headerButton(root, "chevron.up");
    closeButton = headerButton(root, "xmark");
    copyButton->setToolTip(qs(UIStrings::t(LKey::cardCopy)));
    closeButton->setToolTip(qs(UIStrings::t(LKey::cardClose)));
    std::weak_ptr<int> alive = lifetime;
    // Turns a member function into a slot that checks `lifetime` first. `root` is the context
    // object of the connections, so they also end when the root widget is destroyed.
    auto guarded = [this, alive](void (AnswerCard::*action)()) {
        return [this, alive, action] {
            if (!alive.expired()) (this->*action)();
        };
    };
    QObject::connect(muteButton, &QToolButton::clicked, root, guarded(&AnswerCard::toggleFolderMute));
    QObject::connect(copyButton, &QToolButton::clicked, root, guarded(&AnswerCard::copyOriginal));
    QObject::connect(foldButton, &QToolButton::clicked, root, guarded(&AnswerCard::toggleFold));
    QObject::connect(closeButton, &QToolButton::clicked, root, guarded(&AnswerCard::close));
}

std::vector<QToolButton*> AnswerCard::headerButtons() const {
    return {muteButton, copyButton, foldButton, closeButton};
}

// A fixed theme passes through unchanged. The automatic one is resolved in a copy, so `style`
// stays automatic and the next appearance change is still followed.
AnswerCardStyle AnswerCard::pageStyle() const {
    if (style.theme != AnswerCardTheme::automatic) return style;
    // The web engine's own light-or-dark preference need not follow the system's, so the page is
    // told which palette the card's chrome shows.
    AnswerCardStyle resolved = style;
    resolved.theme = systemAppearanceIsDark() ? AnswerCardTheme::dark : AnswerCardTheme::light;
    return resolved;
}

void AnswerCard::applyTheme() {
    // The automatic theme follows the system appearance, as the page's own colours do.
    const bool dark = style.theme == AnswerCardTheme::automatic ? systemAppearanceIsDark()
                                                                : style.theme != AnswerCardTheme::light;
    root->dark = dark;
    hoverView->dark = dark;
    // A theme without a background colour clears the fill; otherwise the colour of the theme shown
    // before would remain.
    if (const auto bg = AnswerCardThemes::background(style.theme)) {
        root->fill = qcolor(*bg);
    } else {
        root->fill.reset();
    }
    root->fillAlpha = style.opacity;
    applyChatTheme(dark);
    fxView->setDark(dark);
    newPill->setDark(dark);
    grip->dark = dark;
    grip->update();
    const QString fg = CardFXColours::label(dark).name();
    const QString muted = CardFXColours::secondaryLabel(dark).name();
    title->setStyleSheet(QStringLiteral("color:%1").arg(fg));
    for (QLabel* label : {timeText, quote, preview}) label->setStyleSheet(QStringLiteral("color:%1").arg(muted));
    for (QToolButton* button : headerButtons()) {
        // The symbol is read back from the button, so a muted bell or a folded chevron keeps its
        // shape and changes only its colour.
        showSymbol(button, button->property("symbol").toByteArray().constData(), dark);
        button->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;background:transparent}").arg(muted));
    }
    root->update();
}

// The title and preview are stored whole here and cut to fit in `applyFrame`, which knows the
// widths. The time is never cut; the title gives way to it.
void AnswerCard::fillHeader() {
    setFullText(title, qs(cardTitle(current)));
    timeText->setText(qs(shortTime(current.time)));
    setFullText(preview, qs(AnswerMarkdown::headline(current.markdown, 120)));
    refreshMute();
}

// The bell is hidden for an entry without a project, as there is no folder to mute.
void AnswerCard::refreshMute() {
    const bool muted = AgentProjectMute::shared().isMuted(current.project);
    showSymbol(muteButton, muted ? "bell.slash" : "bell", root->dark);
    muteButton->setToolTip(qs(UIStrings::t(muted ? LKey::cardUnmuteFolder : LKey::cardMuteFolder)));
    muteButton->setVisible(!current.project.empty());
}

void AnswerCard::update(AnswerEntry entry) {
    current = std::move(entry);
    fillHeader();
    // The replies sent during the last turn become this answer's quote line.
    if (!current.thread && fx->lastSent) {
        liveSection->setQuote(*fx->lastSent);
    } else {
        liveSection->clearQuote();
    }
    // Cleared once used, so the same replies are not quoted again above the following answer.
    fx->lastSent.reset();
    // Until the new page has loaded, `fxRelayout` and the desaturating script hold back, as they
    // would act on the page that is being replaced.
    isPageLoaded = false;
    liveSection->resetShown();
    liveSection->setNewPill(false);
    liveSection->setLive(fx->items(), fx->state() == CardReplyState::working);
    load();
    restartAutoClose();
    if (displayed) fxView->arrive();
}

// An empty quote takes no room and a one-line quote takes 26. An expanded quote is measured with
// wrapping: 48 high gives 48 + 2 + 10 = 60. `applyFrame` takes the 10 off again as the space above
// and below the label.
double AnswerCard::quoteHeight() const {
    if (quoteText.empty()) return 0;
    if (!quoteExpanded) return 26;
    // The whole quote, wrapped in the label's width.
    const QRect box(0, 0, static_cast<int>(std::max(width - 32, 40.0)), 10000);
    const double h = quote->fontMetrics().boundingRect(box, Qt::TextWordWrap, qs(quoteText)).height();
    return std::max(std::ceil(h) + 2, 16.0) + 10;
}

// A custom height replaces the whole sum, so while it is set a growing body, band or input field
// does not change the card's height.
double AnswerCard::naturalHeight() const {
    if (customHeight) return *customHeight;
    return quoteHeight() + kHeader + body + bandHeight() + inputHeight();
}

// A folded card is its header alone, whatever else is set. An assigned height can only shorten the
// card: with a natural height of 500, an assigned 300 gives 300, but an assigned 800 still gives
// 500.
double AnswerCard::targetHeight() const {
    if (collapsed) return kHeader;
    const double natural = naturalHeight();
    return assigned ? std::min(natural, *assigned) : natural;
}

// A card in the stack keeps the height last laid out for it, even when its content now wants
// another, until a new one is set. A pinned card, one being resized and one not yet laid out
// follow their target directly.
double AnswerCard::height() const {
    if (pinned || resizing || !laid) return targetHeight();
    return *laid;
}

// The page gets what the other parts leave. In a folded card the header uses all the height, so a
// quote of 26 would make this -26; the clamp turns that into 0.
double AnswerCard::webHeight() const {
    return std::max(0.0, height() - kHeader - quoteHeight() - bandHeight() - inputHeight());
}

void AnswerCard::applyCardShape() {
    // Asked once per card: a compositor that comes or goes counts from the next card.
    if (!shapedToCard) shapedToCard = !ui::X11Compositor::isCompositing(*window);
    if (!*shapedToCard) return;
    // Without a compositor the margin, where the shadow would blend with what lies beneath, is
    // shown black and covers the cards next to it: the window is the card alone.
    QPainterPath card;
    card.addRoundedRect(QRectF(root->geometry()), kCornerRadius, kCornerRadius);
    // The mask is built from the root's geometry, so it has to be renewed after each change of
    // size; `applyFrame` calls this right after placing the root.
    window->setMask(QRegion(card.toFillPolygon().toPolygon()));
}

double AnswerCard::baseAlpha() const { return fx->state() == CardReplyState::resting ? 0.9 : 1.0; }

platform::Rect AnswerCard::screenRect() const {
    // Before the first placement there is no position, so the rectangle sits at the origin and
    // only its size means something.
    if (!lastTopLeft) return {0, 0, width, height()};
    return {lastTopLeft->x, lastTopLeft->y - height(), width, height()};
}

// Flips a card rectangle to the root's y-down coordinates. In a card 300 high, a rectangle at y =
// 260 with height 24 gets its top at 300 - 260 - 24 = 16.
QRect AnswerCard::toRoot(const platform::Rect& r) const {
    const double h = height();
    return QRect(static_cast<int>(std::lround(r.x)),
                 static_cast<int>(std::lround(h - r.y - r.height)),
                 static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
}

// Places the window and everything in it for a top left corner given y up. It relies on the
// heights being settled beforehand and can be repeated with the same point to refresh the layout,
// as `fxRelayout` does.
void AnswerCard::applyFrame(platform::Point topLeft) {
    lastTopLeft = topLeft;
    const double w = width, h = height(), hb = h - kHeader;
    fx->reduceMotion = reduceMotion;
    fxView->reduceMotion = reduceMotion;
    // The window is larger than the card by `kMargin` on each side. The drop offset moves the
    // window only and is not stored in `lastTopLeft`, so `screenRect` reports the card's place
    // without it.
    frame = {topLeft.x - kMargin, topLeft.y - h - kMargin + fxView->dropOffset(), w + 2 * kMargin, h + 2 * kMargin};
    window->setGeometry(static_cast<int>(std::lround(frame.x)),
                        static_cast<int>(std::lround(flipHeight() - frame.maxY())),
                        static_cast<int>(std::lround(frame.width)),
                        static_cast<int>(std::lround(frame.height)));
    root->setGeometry(static_cast<int>(kMargin), static_cast<int>(kMargin), static_cast<int>(std::lround(w)),
                      static_cast<int>(std::lround(h)));
    applyCardShape();
    fxView->layoutHost();

    // The buttons are laid from the right edge inwards in steps of 24. For a card 400 wide, close
    // starts at 368, fold at 344, copy at 320 and mute at 296.
    const platform::Rect close{w - 8 - kButton, hb + 6, kButton, kButton};
    const platform::Rect fold{close.x - 24, close.y, kButton, kButton};
    const platform::Rect copy{fold.x - 24, fold.y, kButton, kButton};
    const platform::Rect mute{copy.x - 24, copy.y, kButton, kButton};
    closeButton->setGeometry(toRoot(close));
    foldButton->setGeometry(toRoot(fold));
    copyButton->setGeometry(toRoot(copy));
    muteButton->setGeometry(toRoot(mute));

    const QSize timeSize = timeText->sizeHint();
    // The whole title goes back before measuring. Otherwise the size hint would be that of the cut
    // text, and the title could not grow again when there is more room.
    title->setText(fullText(title));
    const QSize titleSize = title->sizeHint();
    const double th = timeSize.height();
    const double chip = fxView->layoutChip(mute.minX() - 4, hb);
    const double ty = hb + (kHeader - th) * 0.5;
    // The title yields to the time, the chip and the buttons. With mute at 296, a time 40 wide and
    // no chip, 296 - 16 - 8 - 40 - 8 = 224 remain, so a title of 300 is cut to 224. It is never
    // squeezed below 40.
    const double titleWidth = std::min<double>(
        titleSize.width(),
        std::max(mute.minX() - 16 - 8 - timeSize.width() - 8 - (chip > 0 ? chip + 8 : 0), 40.0));
    const platform::Rect titleRect{16, hb + (kHeader - titleSize.height()) * 0.5, titleWidth,
                                   double(titleSize.height())};
    title->setGeometry(toRoot(titleRect));
    elideTo(title, titleWidth);
    const platform::Rect timeRect{titleRect.maxX() + 8, ty, double(timeSize.width()), th};
    timeText->setGeometry(toRoot(timeRect));

    const double right = (chip > 0 ? mute.minX() - 4 - chip : mute.minX()) - 8;
    const double left = timeRect.maxX() + 10;
    const double avail = right - left;
    // The preview stands in for the hidden page, so it shows only on a folded card, and only if at
    // least 30 points are free between the time and the chip or mute button.
    const bool showPreview = collapsed && avail >= 30 && !fullText(preview).isEmpty();
    preview->setVisible(showPreview);
    if (showPreview) {
        const double ph = std::ceil(preview->sizeHint().height());
        preview->setGeometry(toRoot({left, hb + (kHeader - ph) * 0.5, avail, ph}));
        elideTo(preview, avail);
    }

    const double band = collapsed ? 0 : bandHeight();
    const double ih = inputHeight();
    layoutChat(w, ih);
    fxView->baseY = ih;
    // With neither a band nor an input field below it, the page is raised by 7 points. The same 7
    // come off its height in the next line, so its top edge does not move.
    const double pad = (ih < 0.5 && band < 0.5) ? 7 : 0;
    web->setGeometry(toRoot({8, band + 1 + ih + pad, w - 16, std::max(webHeight() - 2 - pad, 0.0)}));

    const double q = quoteHeight();
    quote->setGeometry(toRoot({16, hb - q + 5, w - 32, std::max(q - 10, 16.0)}));
    // An expanded quote wraps and has its height measured for that, so only the one-line form is
    // cut.
    if (!quoteExpanded) elideTo(quote, w - 32);
    quote->setVisible(!quoteText.empty() && !collapsed);

    hoverView->setGeometry(root->rect());
    grip->setGeometry(root->rect());
    grip->setResizable(!collapsed);
    grip->refreshZones();
    fxView->layoutBand(w, band);

    web->setVisible(!collapsed);
    layoutNewPill();
    root->showsDivider = !collapsed;
    showSymbol(foldButton, collapsed ? "chevron.down" : "chevron.up", root->dark);
    foldButton->setToolTip(qs(UIStrings::t(collapsed ? LKey::cardExpand : LKey::cardCollapse)));
    root->update();
}

// Only the state changes here; the new height takes effect when a resize handler lays the card
// out. The early return keeps a repeated call from starting another layout.
void AnswerCard::setCollapsed(bool value) {
    if (collapsed == value) return;
    collapsed = value;
    requestResize();
}

// `userCollapsed` records the user's own choice, apart from `collapsed`, which the layout can also
// change. When unfolding, `onUserExpand` runs while the card is still folded, and the choice is
// read again afterwards, so a handler that changes it decides the result.
void AnswerCard::toggleFold() {
    logLine((collapsed ? "답변 카드 펼치기 단추: " : "답변 카드 접기 단추: ") + current.project);
    if (collapsed) {
        userCollapsed = false;
        if (onUserExpand) onUserExpand(*this);
    } else {
        userCollapsed = true;
    }
    setCollapsed(userCollapsed);
}

// Entering stops the auto-close countdown and leaving starts it anew at its full length. `hovered`
// is set first because `restartAutoClose` refuses to start while it is true.
void AnswerCard::setHovered(bool inside) {
    hovered = inside;
    fx->setHover(inside);
    window->setWindowOpacity(baseAlpha());
    if (inside) {
        if (autoCloseTimer) autoCloseTimer->cancel();
        autoCloseTimer.reset();
        return;
    }
    restartAutoClose();
}

void AnswerCard::restartAutoClose() {
    if (autoCloseTimer) autoCloseTimer->cancel();
    autoCloseTimer.reset();
    // Zero or a negative number of seconds means the card does not close by itself.
    if (autoCloseSeconds <= 0 || hovered) return;
    std::weak_ptr<int> alive = lifetime;
    autoCloseTimer = platform::DispatchQueue::main().asyncAfter(autoCloseSeconds, [this, alive] {
        if (!alive.expired()) close();
    });
}

// Repeated calls are ignored, so `onClose` is reported once. It comes after the fade, when the
// window is already hidden.
void AnswerCard::close() {
    if (closing) return;
    closing = true;
    if (autoCloseTimer) autoCloseTimer->cancel();
    autoCloseTimer.reset();
    std::weak_ptr<int> alive = lifetime;
    // The fade starts from the opacity shown now, so a resting card at 0.9 does not jump to full
    // first; halfway through it stands at 0.45.
    const double startAlpha = window->windowOpacity();
    fade.run(
        0.25,
        [this, alive, startAlpha](double t) {
            if (!alive.expired()) window->setWindowOpacity(startAlpha * (1 - t));
        },
        [this, alive] {
            if (alive.expired()) return;
            window->hide();
            if (onClose) onClose(*this);
        },
        CardFX::easeOut, reduceMotion);
}

// Copies the answer's Markdown source, not the text as the page shows it. The checkmark confirms
// the copy for 1.2 seconds before the copy symbol returns.
void AnswerCard::copyOriginal() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(qs(current.markdown));
    showSymbol(copyButton, "checkmark", root->dark);
    std::weak_ptr<int> alive = lifetime;
    platform::DispatchQueue::main().asyncAfter(1.2, [this, alive] {
        if (!alive.expired()) showSymbol(copyButton, "doc.on.doc", root->dark);
    });
}

// The button is not redrawn here; `refreshMute` does that when the observer registered in the
// constructor is called.
void AnswerCard::toggleFolderMute() { (void)AgentProjectMute::shared().toggle(current.project); }

// A change of height can affect other cards, so it goes to the resize handlers. Without one the
// card lays itself out again where it stands.
void AnswerCard::fxRelayout(bool heightChanged) {
    if (!displayed || !isPageLoaded) return;
    if (heightChanged) {
        requestResize();
        return;
    }
    if (lastTopLeft) applyFrame(*lastTopLeft);
}

void AnswerCard::requestResize() {
    if (onResize) onResize(*this);
    if (stackResize) stackResize(*this);
}

// The handlers take a `StackCard`, the card's own callbacks an `AnswerCard`, hence the wrappers,
// which also tolerate empty handlers. The resize handler goes to `stackResize` alone and leaves
// the separate `onResize` callback untouched.
void AnswerCard::setHandlers(StackCardHandlers handlers) {
    stackResize = std::move(handlers.onResize);
    onClose = [h = std::move(handlers.onClose)](AnswerCard& card) {
        if (h) h(card);
    };
    onLoaded = [h = std::move(handlers.onLoaded)](AnswerCard& card) {
        if (h) h(card);
    };
    onClick = [h = std::move(handlers.onClick)](AnswerCard& card) {
        if (h) h(card);
    };
    onUserExpand = [h = std::move(handlers.onUserExpand)](AnswerCard& card) {
        if (h) h(card);
    };
    onPlaced = [h = std::move(handlers.onPlaced)](AnswerCard& card, const CardGrabZone& zone) {
        if (h) h(card, zone);
    };
}

void AnswerCard::bringToFront() { window->orderFrontRegardless(); }

void AnswerCard::showReplyState(std::optional<CardReplyState> state, bool selected,
                                const std::vector<CardSentItem>& items, bool hookOnly) {
    fx->set(state, selected, items, hookOnly);
    // Only a listening or working card can be the selected target.
    root->selected = fx->isSelected();
    fxView->sync();
    root->update();
}

// Nothing is laid out here. `quoteHeight` counts the new text at once, but the label gets its
// place, cut and visibility in the next `applyFrame`.
void AnswerCard::showQuote(const std::string& text, bool expanded) {
    quoteText = text;
    quoteExpanded = expanded;
    setFullText(quote, qs(text));
    quote->setWordWrap(expanded);
}

// Runs a script in the page and passes on numbers only: a single number becomes a list of one, and
// a list counts only if every item is a number. Any other result leaves `numbers` at its default.
// If the card has gone by then, `done` is not called.
void AnswerCard::evaluate(const std::string& script, std::function<void(const CardScriptNumbers&)> done) {
    std::weak_ptr<int> alive = lifetime;
    web->evaluate(script, [alive, done = std::move(done)](const QVariant& value) {
        if (alive.expired() || !done) return;
        CardScriptNumbers numbers;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
            value.typeId() == QMetaType::LongLong) {
            numbers = std::vector<double>{value.toDouble()};
        } else if (value.typeId() == QMetaType::QVariantList) {
            std::vector<double> list;
            bool allNumbers = true;
            for (const QVariant& item : value.toList()) {
                bool ok = false;
                const double n = item.toDouble(&ok);
                if (!ok || item.typeId() == QMetaType::QString) {
                    allNumbers = false;
                    break;
                }
                list.push_back(n);
            }
            if (allNumbers) numbers = std::move(list);
        }
        done(numbers);
    });
}

}  // namespace qor
