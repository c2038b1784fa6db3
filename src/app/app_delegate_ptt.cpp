#include "app/app_delegate.h"

#include "app/ptt_key_handling.h"
#include "dictation/input_trigger.h"
#include "platform/desktop/key_event_monitors.h"
#include "settings/host_texts.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "ui/alert.h"
#include "ui/ui_application.h"

#include <QFont>
#include <QLabel>

namespace qor {

using platform::KeyEventMonitors;
using platform::MonitoredKeyEvent;
namespace KeyEventMask = platform::KeyEventMask;

void AppDelegate::setupPTTMonitor() {
    constexpr std::uint64_t mask = KeyEventMask::keyDown | KeyEventMask::keyUp | KeyEventMask::flagsChanged;
    std::weak_ptr<void> alive = lifetime;
    KeyEventMonitors& monitors = KeyEventMonitors::current();
    pttGlobalMonitor = monitors.addGlobalMonitor(mask, [this, alive](const MonitoredKeyEvent& event) {
        if (alive.lock()) handlePTTEvent(event);
    });
    pttLocalMonitor = monitors.addLocalMonitor(mask, [this, alive](const MonitoredKeyEvent& event) {
        if (alive.lock()) handlePTTEvent(event);
        return std::optional<MonitoredKeyEvent>(event);  // the key keeps working in our windows
    });
}

void AppDelegate::handlePTTEvent(const MonitoredKeyEvent& event) {
    if (InputTriggers::fromRaw(core.settings().inputTrigger) != InputTrigger::button) return;
    switch (PTTKeys::edge(core.pttHotkey(), event)) {
        case PTTEdge::none: return;
        // A live quick-reply window stays open while the key is held: the take begun now is
        // armed for its session when the speech starts, like a take the voice detector opened,
        // so it is the reply.
        case PTTEdge::down:
            holdQuickReply(true);
            core.pttDown();
            return;
        case PTTEdge::up:
            core.pttUp();
            holdQuickReply(false);
            return;
    }
}

void AppDelegate::holdQuickReply(bool held) {
    if (links.agentBridge) links.agentBridge->holdQuickReply(held);
}

void AppDelegate::recordPTTKey() {
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::pttTitle);
    alert.informativeText = UIStrings::t(HostTexts::forHost(LKey::pttBodyFmt), core.pttHotkey().localizedDisplayString());
    auto label = std::make_unique<QLabel>(QString::fromStdString(UIStrings::t(LKey::pttWaiting)));
    // As tall as its text needs at the alert's width: the refusals run to two lines in many
    // languages.
    label->setMinimumWidth(300);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("monospace"));
    font.setPointSizeF(15);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QLabel* status = label.get();
    alert.setAccessoryView(std::move(label));
    const PTTHotkey defaultKey{54, 0, true};  // the right Command key, Super on Linux
    const std::string defaultTitle = HostTexts::kLinuxDesktop
                                         ? UIStrings::t(LKey::pttDefaultKeyFmt, defaultKey.localizedDisplayString())
                                         : UIStrings::t(LKey::pttDefaultRightCmd);
    alert.buttons = {UIStrings::t(LKey::btnSave), UIStrings::t(LKey::btnCancel), defaultTitle};

    std::optional<PTTHotkey> captured;
    KeyEventMonitors& monitors = KeyEventMonitors::current();
    // Swallows every key so none reaches the alert's buttons; they are used with the pointer.
    const auto monitor = monitors.addLocalMonitor(
        KeyEventMask::keyDown | KeyEventMask::flagsChanged,
        [&captured, &alert, status](const MonitoredKeyEvent& event) -> std::optional<MonitoredKeyEvent> {
            const PTTRecorderReaction reaction = PTTKeyRecorder::react(event);
            switch (reaction.kind) {
                case PTTRecorderReaction::Kind::ignored: break;
                case PTTRecorderReaction::Kind::captured:
                    captured = reaction.captured;
                    status->setText(QString::fromStdString(UIStrings::t(LKey::pttSelectedFmt, captured->localizedDisplayString())));
                    break;
                case PTTRecorderReaction::Kind::plainKeyBlocked:
                    status->setText(QString::fromStdString(UIStrings::t(LKey::pttPlainKeyBlocked)));
                    break;
                case PTTRecorderReaction::Kind::reservedBlocked:
                    status->setText(QString::fromStdString(UIStrings::t(LKey::pttReservedBlocked)));
                    break;
            }
            if (reaction.kind != PTTRecorderReaction::Kind::ignored) alert.fitToContents();
            return std::nullopt;
        });
    ui::UIApplication::activate();
    const int clicked = alert.runModal();
    monitors.removeMonitor(monitor);
    if (clicked == 2) {
        core.setPTTHotkey(defaultKey);
        return;
    }
    if (clicked == 0 && captured) core.setPTTHotkey(*captured);
}

}  // namespace qor
