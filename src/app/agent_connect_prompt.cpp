/*
 * Shows a small always-on-top window that offers to connect the coding agent, and keeps at most
 * one such prompt in a process-wide slot. A button or its key leads to laterClicked() or
 * connectClicked(); the latter starts an asynchronous connect whose callback records the answer
 * and shows the outcome. Success closes the window after a short delay, while failure leaves it
 * open with working buttons for another try. Closing hides the panel at once and deletes the
 * object later from the main queue.
 */
#include "app/agent_connect_prompt.h"

#include "agent/agent_claude_link.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "ui/ui_application.h"
#include "ui/window.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

namespace {

// Returns the slot by reference, so show() can fill it and reset() can empty it. The heap-held
// pointer has no destructor run at exit, so no widgets are torn down then.
std::unique_ptr<AgentConnectPrompt>& currentPrompt() {
    // Never destroyed: it may still be set when the process exits.
    static auto* const prompt = new std::unique_ptr<AgentConnectPrompt>();
    return *prompt;
}

QString text(LKey key) { return QString::fromStdString(UIStrings::t(key)); }

const QColor kSystemOrange(255, 149, 0);

/// The buttons' key equivalents anywhere in the window, whichever button has the focus:
/// Escape answers Later, Return (or Enter) Connect. A plain window has no default button that
/// Qt would press on Return by itself.
class KeyEquivalentFilter final : public QObject {
public:
    KeyEquivalentFilter(QObject* parent, std::function<void()> onEscape, std::function<void()> onReturn)
        : QObject(parent), onEscape(std::move(onEscape)), onReturn(std::move(onReturn)) {}

protected:
    // Returning true consumes the key press, so a focused button does not act on the same Return a
    // second time. Other events pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                onEscape();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onReturn();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEscape;
    std::function<void()> onReturn;
};

}  // namespace

void AgentConnectPrompt::show() {
    auto& prompt = currentPrompt();
    // While a prompt is in the slot a further call changes nothing, so a connect in progress is
    // not disturbed.
    if (prompt) return;
    prompt.reset(new AgentConnectPrompt());
    prompt->panel->center();
    prompt->panel->makeKeyAndOrderFront();
    ui::UIApplication::activate();
    logLine("Claude Code 연결 안내 표시");
}

AgentConnectPrompt* AgentConnectPrompt::current() { return currentPrompt().get(); }

// Deletes the prompt immediately, unlike closeAndForget(), so it must not be called from inside
// one of the prompt's own button signals.
void AgentConnectPrompt::reset() { currentPrompt().reset(); }

AgentConnectPrompt::AgentConnectPrompt()
    : panel(std::make_unique<ui::Window>(QSize(kWidth, kHeight), ui::WindowStyle{true, true, false, false})) {
    panel->setTitle("Claude Code");
    panel->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    createWidgets();
    fitWindow();
}

AgentConnectPrompt::~AgentConnectPrompt() = default;

void AgentConnectPrompt::createWidgets() {
    body = new QLabel(text(LKey::agentConnectPromptBody), panel.get());
    body->setWordWrap(true);
    QFont bodyFont = body->font();
    bodyFont.setPixelSize(14);  // a point of the layout is a pixel at scale 1
    bodyFont.setWeight(QFont::Medium);
    body->setFont(bodyFont);
    body->setFixedWidth(kTextWidth);

    result = new QLabel(panel.get());
    result->setWordWrap(true);
    QFont resultFont = result->font();
    resultFont.setPixelSize(12);
    result->setFont(resultFont);
    result->setFixedWidth(kTextWidth);
    result->hide();

    spinner = new QProgressBar(panel.get());
    spinner->setRange(0, 0);  // an indeterminate, spinning indicator
    spinner->setTextVisible(false);
    spinner->setFixedSize(16, 16);
    spinner->hide();

    later = new QPushButton(text(LKey::agentConnectPromptLater), panel.get());
    connectButton = new QPushButton(text(LKey::agentConnectPromptConnect), panel.get());
    connectButton->setDefault(true);
    connectButton->setAutoDefault(true);
    // The panel is the context object: once it is destroyed Qt drops these connections, so the
    // captured pointer is not used through them afterwards.
    QObject::connect(later, &QPushButton::clicked, panel.get(), [this] { laterClicked(); });
    QObject::connect(connectButton, &QPushButton::clicked, panel.get(), [this] { connectClicked(); });
    auto* keys = new KeyEquivalentFilter(
        panel.get(), [this] { laterClicked(); },
        [this] {
            // After a successful connect the buttons are gone, and Return with them.
            if (connectButton->isVisible()) connectClicked();
        });
    // A key press goes to the focused widget first, so the buttons need the filter as well as the
    // panel.
    for (QObject* target : {static_cast<QObject*>(panel.get()), static_cast<QObject*>(later),
                            static_cast<QObject*>(connectButton)}) {
        target->installEventFilter(keys);
    }

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(spinner);
    row->addWidget(later);
    row->addWidget(connectButton);

    auto* column = new QVBoxLayout(panel.get());
    column->setSpacing(12);
    column->setContentsMargins(24, 20, 24, 18);
    column->addWidget(body, 0, Qt::AlignRight);
    column->addWidget(result, 0, Qt::AlignRight);
    column->addLayout(row);
}

void AgentConnectPrompt::fitWindow() {
    // Showing or hiding widgets changes what the layout needs; activating it first makes the size
    // hint below reflect the current state.
    panel->layout()->activate();
    // Only the width has a floor: a hint narrower than kWidth is widened to it, while the height
    // follows the content.
    const QSize fitting = panel->layout()->sizeHint().expandedTo(QSize(kWidth, 0));
    panel->setFixedSize(fitting);
}

void AgentConnectPrompt::setBusy(bool on) {
    // Disabling the buttons does not stop Escape or Return, which arrive through the key filter;
    // this flag is what makes both click handlers ignore them during a connect.
    busy = on;
    spinner->setVisible(on);
    later->setEnabled(!on);
    connectButton->setEnabled(!on);
}

void AgentConnectPrompt::laterClicked() {
    if (busy) return;
    markAnswered();
    closeAndForget();
}

void AgentConnectPrompt::connectClicked() {
    if (busy) return;
    setBusy(true);
    // The callback may come after the prompt was deleted, so it holds a weak reference and tests
    // it before touching any member.
    std::weak_ptr<int> alive = lifetime;
    AgentClaudeLink::shared().connect(true, [this, alive](std::optional<std::string> error) {
        if (alive.expired()) return;  // the window object is gone
        // A failed connect counts as an answer too, so the dismissal is recorded whatever the
        // outcome.
        markAnswered();
        // Goes before showResult(), so the spinner is already hidden when the window is fitted to
        // its new content.
        setBusy(false);
        showResult(error);
        if (error) return;  // the window stays so the reason can be read
        // Escape still works during this delay and may delete the prompt first, hence the second
        // test of the weak reference.
        platform::DispatchQueue::main().asyncAfter(kCloseAfterSuccessSec, [this, alive] {
            if (alive.expired()) return;
            closeAndForget();
        });
    });
}

void AgentConnectPrompt::showResult(const std::optional<std::string>& error) {
    // A hidden label takes no room in the layout, so it has to be shown before fitWindow()
    // measures.
    result->show();
    QPalette palette = result->palette();
    if (error) {
        result->setText(QString::fromStdString(UIStrings::t(LKey::agentConnectFailFmt, *error)));
        // Both branches set the text colour, so a success after a failed try does not stay orange.
        palette.setColor(QPalette::WindowText, kSystemOrange);
    } else {
        result->setText(text(LKey::agentConnectDone));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        later->hide();
        connectButton->hide();
    }
    result->setPalette(palette);
    fitWindow();
}

std::string AgentConnectPrompt::resultText() const {
    // isVisible() is false while the panel is off screen, but isHidden() turns false as soon as
    // showResult() has shown the label, so the text can be read even without a displayed window.
    return result->isVisible() || !result->isHidden() ? result->text().toStdString() : std::string();
}

void AgentConnectPrompt::markAnswered() {
    const auto& hooks = AgentClaudeLink::shared().settingsHooks;
    // The hook is empty unless something has wired it to the settings, and calling an empty
    // std::function throws.
    if (hooks.dismissConnectPrompt) hooks.dismissConnectPrompt();
}

void AgentConnectPrompt::closeAndForget() {
    panel->close();
    // Deleting ourselves from inside a button's signal would pull the button away under Qt;
    // the object goes on the next turn of the main queue.
    platform::DispatchQueue::main().async([] { currentPrompt().reset(); });
}

}  // namespace qor
