#pragma once

#include <QObject>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

class QWebChannel;

namespace qor {
class CardDropSink;
}
class QWebEngineProfile;

namespace qor {

/// The object the page's scripts reach as `window.qorBridge`: one method per script handler.
/// Each forwards the posted body to the card.
/// Queue: main.
class CardScriptBridge final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const std::string& handler, const QVariant& body)>;
    explicit CardScriptBridge(QObject* parent = nullptr) : QObject(parent) {}

    /// Receives every post; unset, posts are dropped.
    Handler onPost;

    // The handler names the page scripts post to.
    Q_INVOKABLE void thread(const QVariant& body) { post("thread", body); }
    Q_INVOKABLE void hl(const QVariant& body) { post("hl", body); }

private:
    void post(const char* handler, const QVariant& body) {
        if (onPost) onPost(handler, body);
    }
};

/// Takes the addresses of the cards' own link scheme that the web engine hands to the desktop
/// (it passes unknown schemes on to the system), so an internal path link never launches a
/// file from inside a page; the card's click handling decides what such a link may do.
/// Queue: main.
class CardExternalLinkSink final : public QObject {
    Q_OBJECT
public:
    static CardExternalLinkSink& shared();
    /// Goes with the application; hands the link scheme back to the desktop first.
    ~CardExternalLinkSink() override;
    int refused() const { return count; }
    Q_INVOKABLE void refuse(const QUrl& url);

private:
    CardExternalLinkSink();
    int count = 0;
};

/// The card's page: only the load the card itself starts is allowed; every other navigation
/// (link activation, form submission, script location changes, back and forward, reload) is
/// cancelled, so the card's page is never replaced.
/// Queue: main.
class AnswerCardWebPage final : public QWebEnginePage {
public:
    AnswerCardWebPage(QWebEngineProfile* profile, QObject* parent);

    /// The next main-frame navigation to a document of our own is allowed: the in-memory one of
    /// `setHtml` when `file` is empty, else the page file at that address.
    void expectOwnLoad(const QUrl& file = QUrl()) {
        ownLoadPending = true;
        ownFile = file;
    }
    int cancelledNavigations() const { return cancelled; }
    /// Told the address of every cancelled navigation.
    std::function<void(const QUrl&, NavigationType)> onCancelled;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    bool ownLoadPending = false;
    QUrl ownFile;
    int cancelled = 0;
};

/// The web view of an answer card: a transparent view over a non-persistent profile, with the
/// page's own scripts off. The application's scripts run in an isolated world that also holds
/// the channel object "qorBridge"; the page's content security policy stays in force.
/// Queue: main.
class AnswerCardWebView final : public QWebEngineView {
public:
    explicit AnswerCardWebView(QWidget* parent = nullptr);
    ~AnswerCardWebView() override;

    AnswerCardWebPage& cardPage() { return *webPage; }
    CardScriptBridge& bridge() { return *scriptBridge; }

    /// The largest document loaded in memory: the engine's in-memory load takes at most 2 MB
    /// once the page is percent-encoded, which triples every byte of non-ASCII text.
    static constexpr std::size_t kInMemoryPageLimit = 600 * 1024;

    /// Loads a complete page document with no base address: in memory up to
    /// `kInMemoryPageLimit`, else from a private file in the card page cache, which the view
    /// removes with its next load or when it goes. false (after a log line) when that file
    /// cannot be written; nothing is loaded then.
    [[nodiscard]] bool loadDocument(const std::string& html);
    /// The page file of the current load; empty for a page loaded in memory.
    const std::filesystem::path& pageFile() const { return currentPageFile; }
    /// Evaluates `script` in the application's world; `done` gets its value on the main queue.
    void evaluate(const std::string& script, std::function<void(const QVariant&)> done);

    /// Called after every mouse release in the view, with the point in view coordinates.
    std::function<void(QPoint)> onPointerUp;
    /// The card that takes drags over the page (none: they are refused).
    void setDropSink(CardDropSink* sink);
    /// Whether the last release ended a drag (a text selection, say) rather than a click: it
    /// came more than 4 points from its press.
    bool pointerDragged() const { return dragged; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void installUserScripts();

    AnswerCardWebPage* webPage = nullptr;
    CardScriptBridge* scriptBridge = nullptr;
    QWebChannel* channel = nullptr;
    CardDropSink* dropSink = nullptr;
    std::filesystem::path currentPageFile;
    QPoint pressPoint;
    bool dragged = false;
};

/// The off-the-record profile all cards share, so no web data is ever written to disk.
QWebEngineProfile& answerCardProfile();

}  // namespace qor
