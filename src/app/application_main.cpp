#include "app/application_main.h"

#include "agent/agent_bridge.h"
#include "agent/agent_card_center.h"
#include "app/agent_bridge_link.h"
#include "app/agent_connect_prompt.h"
#include "app/answer_cards_link.h"
#include "app/app_delegate.h"
#include "app/app_instance.h"
#include "app/app_modes.h"
#include "app/ptt_portal_shortcut.h"
#include "app/update_feed.h"
#include "cards_ui/qt_card_screens.h"
#include "dictation/app_status.h"
#include "dictation/dictation_core.h"
#include "platform/backends/portal_backends.h"
#include "platform/backends/real_backends.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/power/logind_wake_observer.h"
#include "preview/live_preview.h"
#include "preview_ui/preview_services.h"
#include "settings/app_version.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "ui/qt_key_events.h"
#include "ui/status_item.h"
#include "ui/ui_application.h"

#include <QWidget>

#include <optional>
#include <string>
#include <thread>

namespace qor {

int runApplication(int& argc, char** argv, const std::vector<std::string>& arguments,
                   std::function<std::unique_ptr<SettingsWindowLink>(DictationCore&)> makeSettingsWindow,
                   AppInstance* instance) {
    ui::UIApplication application(argc, argv);
    ui::UIApplication::bindMainQueue();
    application.quitOnTerminationSignals();
    // The status button's first title is an emoji: finding a font that has it searches every
    // fallback font, beside the start rather than when the button is built.
    std::thread titleFonts = ui::StatusItem::prepareTitleFonts(std::string(AppStatuses::icon(AppStatus::loading)));
    // Whether a tray listens on the session bus is asked beside the start, not on this thread.
    ui::StatusItem::lookForTrayBeside();

    // PulseAudio and the X11 desktop when they answer, the simulated ones otherwise; before the
    // capture starts or anything reads the front application.
    platform::installRealBackendsIfAvailable();
    // The application's own windows feed the local monitors (push-to-talk in its windows, the
    // key recorder); on X11 the display's system-wide keys feed the global ones.
    static platform::SimulatedKeyEventMonitors keyMonitors;
    platform::KeyEventMonitors::install(&keyMonitors);
    ui::QtKeyEvents::routeToLocalMonitors(&keyMonitors);
    platform::startX11KeyTapIfAvailable(keyMonitors);

    std::optional<std::string> modelOverride;
    if (hasModelOverride(arguments)) modelOverride = parseModel(arguments);
    CoordinatorServices services;
    services.applyFirstStartDefaults = true;
    // The command rules are compiled beside the start: the first transcript waits for them.
    services.dispatcher.parserBeside = true;
    services.makePreview = PreviewServices::makeLivePreview;
    // After the machine sleeps the engine is warmed at once: logind says when it woke.
    services.observeDidWake = platform::LogindWakeObserver::observe;
    // The answer cards replace the bridge's unwired ones before anything can post to them.
    AnswerCardsAdapter answerCards(AgentBridge::shared());
    services.cardLevels = answerCards.levelSink();
    const std::shared_ptr<DictationCore> dictation = DictationCore::create(modelOverride, std::move(services));
    DictationCore& core = *dictation;
    // On a Wayland desktop push-to-talk hears its global shortcut: the saved key, bound anew
    // when the user records another (nothing happens in other sessions).
    platform::PortalBackends::bindPushToTalk(PTTPortalShortcut::forHotkey(core.pttHotkey()));
    core.setOnPTTHotkeyChanged([](const PTTHotkey& key) {
        platform::PortalBackends::bindPushToTalk(PTTPortalShortcut::forHotkey(key));
    });
    AgentBridgeAdapter bridge(AgentBridge::shared());
    // The live words of an utterance routed to a coding agent go to the answer cards too.
    LivePreview::setOnRoutedPartial([](const std::string& text) { AgentBridge::shared().cards()->voiceText(text); });

    AppDelegate::Options options;
    options.links.agentBridge = &bridge;
    options.links.answerCards = &answerCards;
    options.links.makeSettingsWindow = std::move(makeSettingsWindow);
    options.updater = UpdateFeed::actions(QOR_UPDATE_FEED_URL, std::string(kAppVersion));
    AppDelegate delegate(core, std::move(options));
    // On a display without a tray the status button floats at the top right, where the cards
    // stack: they keep clear of it.
    answerCards.cardScreens().keepClearOf = [&delegate]() -> std::optional<QRect> {
        const QWidget* button = delegate.statusItem() ? delegate.statusItem()->screenButton() : nullptr;
        if (!button || !button->isVisible()) return std::nullopt;
        return button->frameGeometry();
    };
    delegate.applicationDidFinishLaunching();
    if (instance) instance->setOnShow([&delegate] { delegate.showSettingsWindow(); });
    const int status = application.run();
    titleFonts.join();
    if (instance) instance->setOnShow(nullptr);
    delegate.applicationWillTerminate();
    answerCards.cardScreens().keepClearOf = nullptr;  // the delegate goes first; the cards close after it
    AgentConnectPrompt::reset();  // its window goes before the Qt application
    return status;
}

}  // namespace qor
