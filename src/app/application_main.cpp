#include "app/application_main.h"

#include "agent/agent_bridge.h"
#include "agent/agent_card_center.h"
#include "app/agent_bridge_link.h"
#include "app/agent_connect_prompt.h"
#include "app/answer_cards_link.h"
#include "app/app_delegate.h"
#include "app/app_modes.h"
#include "app/coordinator_core.h"
#include "cards_ui/qt_card_screens.h"
#include "dictation/coordinator.h"
#include "platform/backends/real_backends.h"
#include "platform/desktop/key_event_monitors.h"
#include "preview/live_preview.h"
#include "preview_ui/preview_services.h"
#include "settings/log_line.h"
#include "ui/qt_key_events.h"
#include "ui/status_item.h"
#include "ui/ui_application.h"

#include <QWidget>

#include <optional>

namespace qor {

int runApplication(int& argc, char** argv, const std::vector<std::string>& arguments,
                   std::function<std::unique_ptr<SettingsWindowLink>(DictationCore&)> makeSettingsWindow) {
    ui::UIApplication application(argc, argv);
    ui::UIApplication::bindMainQueue();
    application.quitOnTerminationSignals();
    // PulseAudio and the X11 desktop when they answer, the simulated ones otherwise; before the
    // capture starts or anything reads the front application.
    platform::installRealBackendsIfAvailable();
    // This host has no system-wide key tap; the application's own windows feed the local
    // monitors (push-to-talk in its windows, the key recorder).
    static platform::SimulatedKeyEventMonitors keyMonitors;
    platform::KeyEventMonitors::install(&keyMonitors);
    ui::QtKeyEvents::routeToLocalMonitors(&keyMonitors);
    logLine("키 모니터: 시스템 전역 키 탭 없음 — 이 앱 창의 키만 받음");

    std::optional<std::string> modelOverride;
    if (hasModelOverride(arguments)) modelOverride = parseModel(arguments);
    CoordinatorServices services;
    services.makePreview = PreviewServices::makeLivePreview;
    // The answer cards replace the bridge's unwired ones before anything can post to them.
    AnswerCardsAdapter answerCards(AgentBridge::shared());
    services.cardLevels = answerCards.levelSink();
    CoordinatorCore core(Coordinator::create(modelOverride, std::move(services)));
    AgentBridgeAdapter bridge(AgentBridge::shared());
    // The live words of an utterance routed to a coding agent go to the answer cards too.
    LivePreview::setOnRoutedPartial([](const std::string& text) { AgentBridge::shared().cards()->voiceText(text); });

    AppDelegate::Options options;
    options.links.agentBridge = &bridge;
    options.links.answerCards = &answerCards;
    options.links.makeSettingsWindow = std::move(makeSettingsWindow);
    AppDelegate delegate(core, std::move(options));
    // On a display without a tray the status button floats at the top right, where the cards
    // stack: they keep clear of it.
    answerCards.cardScreens().keepClearOf = [&delegate]() -> std::optional<QRect> {
        const QWidget* button = delegate.statusItem() ? delegate.statusItem()->screenButton() : nullptr;
        if (!button || !button->isVisible()) return std::nullopt;
        return button->frameGeometry();
    };
    delegate.applicationDidFinishLaunching();
    const int status = application.run();
    delegate.applicationWillTerminate();
    answerCards.cardScreens().keepClearOf = nullptr;  // the delegate goes first; the cards close after it
    AgentConnectPrompt::reset();  // its window goes before the Qt application
    return status;
}

}  // namespace qor
