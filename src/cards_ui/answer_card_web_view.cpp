#include "cards_ui/answer_card_web_view.h"

#include "cards/answer_card_page.h"
#include "cards/card_page_cache.h"
#include "cards_ui/qt_card_pasteboard.h"
#include "ui/shared_gl_context.h"
#include "settings/log_line.h"

#include <QApplication>
#include <QChildEvent>
#include <QDragEnterEvent>
#include <QDesktopServices>
#include <QFile>
#include <QMouseEvent>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace qor {

namespace {

/// How far a press may travel and still be a click, in points.
constexpr int kClickSlop = 4;

/// Sets `window.qorBridge` in the application's world once the channel is up.
constexpr const char* kChannelScript =
    "(function(){if(typeof QWebChannel==='undefined'||!window.qt||!qt.webChannelTransport)return;"
    "new QWebChannel(qt.webChannelTransport,function(c){window.qorBridge=c.objects.qorBridge;});})();";

QString channelLibrary() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        logLine("답변 카드: qwebchannel.js를 읽지 못함");
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript userScript(const QString& name, const QString& source,
                            QWebEngineScript::InjectionPoint point) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

CardExternalLinkSink::CardExternalLinkSink() : QObject(qApp) {
    QDesktopServices::setUrlHandler(QStringLiteral("velmora-path"), this, "refuse");
}

CardExternalLinkSink::~CardExternalLinkSink() { QDesktopServices::unsetUrlHandler(QStringLiteral("velmora-path")); }

CardExternalLinkSink& CardExternalLinkSink::shared() {
    static CardExternalLinkSink* const sink = new CardExternalLinkSink();
    return *sink;
}

void CardExternalLinkSink::refuse(const QUrl&) {
    ++count;
    logLine("답변 카드 링크: 페이지 안의 경로 링크는 열지 않음");
}

QWebEngineProfile& answerCardProfile() {
    ui::createSharedGlContext();
    CardExternalLinkSink::shared();
    // A profile without a storage name is off the record; parented to the application so it
    // outlives every card page and goes with the application.
    static QWebEngineProfile* const profile = new QWebEngineProfile(qApp);
    return *profile;
}

AnswerCardWebPage::AnswerCardWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool AnswerCardWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Our own document arrives as a data address or as its page file; nothing else may ever
    // load into the card.
    // The file is compared as a path: the engine may spell the address's escapes its own way.
    const bool own = ownFile.isEmpty() ? url.scheme() == QLatin1String("data")
                                       : url.isLocalFile() && url.toLocalFile() == ownFile.toLocalFile();
    if (ownLoadPending && isMainFrame && own) {
        ownLoadPending = false;
        return true;
    }
    ++cancelled;
    if (onCancelled) onCancelled(url, type);
    return false;
}

QWebEnginePage* AnswerCardWebPage::createWindow(WebWindowType) {
    // No pop-ups and no new windows: a target="_blank" link is refused here too.
    ++cancelled;
    return nullptr;
}

namespace {

// The shared GL context is up before the first view's engine looks for it.
QWidget* withSharedGlContext(QWidget* parent) {
    ui::createSharedGlContext();
    return parent;
}

}  // namespace

AnswerCardWebView::AnswerCardWebView(QWidget* parent) : QWebEngineView(withSharedGlContext(parent)) {
    webPage = new AnswerCardWebPage(&answerCardProfile(), this);
    webPage->setBackgroundColor(Qt::transparent);
    QWebEngineSettings* settings = webPage->settings();
    // The page's own scripts stay off; ours run in the application's world regardless.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // A page that fails to load gets the card's own failure text, not the engine's error page.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    scriptBridge = new CardScriptBridge(this);
    channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("qorBridge"), scriptBridge);
    webPage->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    installUserScripts();
    setPage(webPage);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent"));
}

AnswerCardWebView::~AnswerCardWebView() {
    // The page goes before the view so it never outlives the widget it draws into.
    setPage(nullptr);
    delete webPage;
    if (!currentPageFile.empty()) CardPageCache::remove(currentPageFile);
}

void AnswerCardWebView::installUserScripts() {
    QWebEngineScriptCollection& scripts = webPage->scripts();
    scripts.insert(userScript(QStringLiteral("qor-channel"),
                              channelLibrary() + QString::fromLatin1(kChannelScript) +
                                  QString::fromUtf8(AnswerCardPage::bridgeScript().data(),
                                                    static_cast<qsizetype>(AnswerCardPage::bridgeScript().size())),
                              QWebEngineScript::DocumentCreation));
    const std::string_view watcher = AnswerCardPage::scrollWatcherScript();
    scripts.insert(userScript(QStringLiteral("qor-scroll"),
                              QString::fromUtf8(watcher.data(), static_cast<qsizetype>(watcher.size())),
                              QWebEngineScript::DocumentReady));
}

bool AnswerCardWebView::loadDocument(const std::string& html) {
    if (!currentPageFile.empty()) {
        CardPageCache::remove(currentPageFile);
        currentPageFile.clear();
    }
    if (html.size() <= kInMemoryPageLimit) {
        webPage->expectOwnLoad();
        webPage->setHtml(QString::fromStdString(html));
        return true;
    }
    auto file = CardPageCache::write(html, CardPageCache::defaultDir());
    if (!file) return false;
    currentPageFile = std::move(*file);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(currentPageFile.string()));
    webPage->expectOwnLoad(url);
    webPage->load(url);
    return true;
}

void AnswerCardWebView::evaluate(const std::string& script, std::function<void(const QVariant&)> done) {
    webPage->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld,
                           [done = std::move(done)](const QVariant& value) {
                               if (done) done(value);
                           });
}

void AnswerCardWebView::childEvent(QChildEvent* event) {
    QWebEngineView::childEvent(event);
    // The page draws into a child widget that receives the pointer events; watch it.
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
        // Drags go to the view itself (and from there to the card), never into the engine.
        static_cast<QWidget*>(event->child())->setAcceptDrops(false);
    }
}

void AnswerCardWebView::setDropSink(CardDropSink* sink) {
    CardDropForwarding::setSink(*this, dropSink, sink);
    for (QObject* child : children()) {
        if (child->isWidgetType()) static_cast<QWidget*>(child)->setAcceptDrops(false);
    }
}

void AnswerCardWebView::dragEnterEvent(QDragEnterEvent* event) { CardDropForwarding::enter(dropSink, *event); }
void AnswerCardWebView::dragMoveEvent(QDragMoveEvent* event) { CardDropForwarding::enter(dropSink, *event); }
void AnswerCardWebView::dragLeaveEvent(QDragLeaveEvent*) { CardDropForwarding::leave(dropSink); }
void AnswerCardWebView::dropEvent(QDropEvent* event) { CardDropForwarding::drop(dropSink, *event); }

bool AnswerCardWebView::eventFilter(QObject* watched, QEvent* event) {
    // Drags over the page's own widget go to the card, never to the engine.
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            CardDropForwarding::enter(dropSink, *static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::DragLeave:
            CardDropForwarding::leave(dropSink);
            return true;
        case QEvent::Drop:
            CardDropForwarding::drop(dropSink, *static_cast<QDropEvent*>(event));
            return true;
        default: break;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressPoint = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        dragged = (at - pressPoint).manhattanLength() > kClickSlop;
        if (onPointerUp) onPointerUp(at);
    }
    return QWebEngineView::eventFilter(watched, event);
}

}  // namespace qor
