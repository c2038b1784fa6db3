#include "app/app_delegate.h"

#include "app/app_identity.h"
#include "app/open_source_components.h"
#include "settings/launch_at_login.h"
#include "app/permission_onboarding_controller.h"
#include "app/system_settings.h"
#include "dictation/cloud_key_store.h"
#include "dictation/engines/engine_type.h"
#include "output/command.h"
#include "output/frontmost_app.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/asr_runtime/model_hub_download.h"
#include "platform/asr_runtime/whisper_model_files.h"
#include "platform/asr_runtime/whisper_runtime.h"
#include "platform/desktop/accessibility.h"
#include "platform/desktop/desktop.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/dispatch/repeating_timer.h"
#include "platform/keychain/keychain.h"
#include "platform/notifications/notification_center.h"
#include "platform/permissions/microphone_authorization.h"
#include "platform/text/printf_format.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "ui/alert.h"
#include "ui/menu.h"
#include "ui/status_item.h"
#include "ui/ui_application.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>

namespace qor {

using platform::MicAuthorizationStatus;
using platform::MicrophoneAuthorization;

namespace {


}  // namespace

AppDelegate::AppDelegate(DictationCore& core, Options options)
    : core(core),
      links(std::move(options.links)),
      terminate(std::move(options.terminate)),
      updaterActions(std::move(options.updater)),
      permissions(std::make_unique<PermissionOnboardingController>()),
      lifetime(std::make_shared<int>(0)) {
    if (!terminate) terminate = [] { ui::UIApplication::quit(); };
    enterChoices = {
        {-1.0, UIStrings::t(LKey::enterOff)},
        {0.0, UIStrings::t(LKey::enterImmediate)},
        {0.5, UIStrings::t(LKey::secondsFmt, "0.5")},
        {1.0, UIStrings::t(LKey::secondsFmt, "1")},
        {2.0, UIStrings::t(LKey::secondsFmt, "2")},
        {3.0, UIStrings::t(LKey::secondsFmt, "3")},
    };
}

AppDelegate::~AppDelegate() {
    lifetime.reset();
    // The status item's Qt menu refers to the menu model; it goes before the model does.
    statusButton.reset();
    earTimer.reset();
    micWatchdog.reset();
    idleInstallTimer.reset();
}

std::function<void()> AppDelegate::weakly(std::function<void()> body) const {
    return [alive = std::weak_ptr<void>(lifetime), body = std::move(body)] {
        if (alive.lock()) body();
    };
}

void AppDelegate::afterDelay(double delaySec, std::function<void()> body) {
    platform::DispatchQueue::main().asyncAfter(delaySec, weakly(std::move(body)));
}

void AppDelegate::noteMemoryOnlyKeys() {
    if (!platform::Keychain::current().isMemoryOnly()) return;
    const Settings settings = core.settings();
    const bool keyInUse = settings.cloudEngineEnabled || settings.engineType == rawValue(EngineType::cloud) ||
                          settings.polishEnabled;
    if (!keyInUse) return;
    logLine("API 키: 키링 없음 — 이번 실행 동안만 메모리에 보관, 재시작하면 다시 입력 필요");
    postNotice("keys-memory-only", UIStrings::t(LKey::keysMemoryOnlyTitle), UIStrings::t(LKey::keysMemoryOnly));
}

void AppDelegate::showFirstStartCloudNotice() {
    const Settings settings = core.settings();
    if (settings.engineType != rawValue(EngineType::cloud) || CloudKeyStore::key()) return;
    logLine("첫 실행 안내: 클라우드 전사 서버 주소와 API 키 필요 — 설정 → 클라우드");
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::firstStartCloudTitle);
    alert.informativeText = UIStrings::t(LKey::firstStartCloudBody);
    alert.buttons = {UIStrings::t(LKey::btnOpenCloudSettings), UIStrings::t(LKey::btnNotNow)};
    ui::UIApplication::activate();
    if (alert.runModal() == 0) showCloudSettings();
}

std::optional<platform::WhisperModelFile> AppDelegate::whisperModelToFetch(const Settings& settings) {
    if (settings.engineType != rawValue(EngineType::whisper) || !platform::AsrRuntimes::whisper()->hasInference())
        return std::nullopt;
    const auto file = platform::WhisperModelFiles::file(settings.whisperModel, settings.whisperModelRepo);
    if (!file || platform::ModelHubDownload::cachedFile(platform::ModelHubCache::hubRoot(), {file->repo, file->filename}))
        return std::nullopt;  // nothing to fetch
    return file;
}

void AppDelegate::showFirstStartWhisperNotice() {
    const Settings settings = core.settings();
    const auto file = whisperModelToFetch(settings);
    if (!file) return;
    const std::filesystem::path root = platform::ModelHubCache::hubRoot();
    const std::string folder = platform::WhisperModelFiles::cacheFolder(root, file->repo).value_or(root).string();
    const auto bytes = platform::WhisperModelFiles::approximateBytes(file->filename);
    const std::string size = bytes ? fmt::format("{:.0f} MB", static_cast<double>(*bytes) / 1e6) : file->filename;
    logLine("첫 실행 안내: Whisper 모델 " + file->filename + " 다운로드 → " + folder);
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::firstStartWhisperTitle);
    alert.informativeText =
        platform::formatPrintf(UIStrings::t(LKey::firstStartWhisperBodyFmt), {settings.whisperModel, size, folder});
    alert.buttons = {UIStrings::t(LKey::btnOK)};
    ui::UIApplication::activate();
    (void)alert.runModal();
}

void AppDelegate::postNotice(const std::string& identifier, const std::string& title, const std::string& body) {
    platform::NotificationCenter* center = &platform::NotificationCenter::current();
    if (!center->applicationIdentifier()) return;
    platform::NotificationAuthorizationOptions asked;
    asked.alert = true;
    center->requestAuthorization(asked, [center, identifier, title, body](bool granted,
                                                                         std::optional<std::string> error) {
        if (error) logLine("알림 권한 요청 오류(무시): " + *error);
        if (error || !granted) return;  // the menu or the pane says it too
        platform::NotificationRequest request;
        request.identifier = identifier;
        request.content.title = title;
        request.content.body = body;
        center->add(std::move(request), [](std::optional<std::string> addError) {
            if (addError) logLine("알림 표시 실패(무시): " + *addError);
        });
    });
}

void AppDelegate::applicationDidFinishLaunching() {
    logLine("앱 시작: 메뉴바 구성");
    installEditMenu();

    std::weak_ptr<void> alive = lifetime;
    if (AgentBridgeLink* bridge = links.agentBridge) {
        bridge->attachGate(core);
        DictationCore* corePtr = &core;
        bridge->setAnnouncerBusyTest([alive, corePtr] { return alive.lock() && !corePtr->isPipelineIdle(); });
        bridge->setQuickReplyBusyTest([alive, corePtr] { return alive.lock() && corePtr->isUtteranceOpen(); });
        bridge->setOnWaitingChanged([this, alive](bool waiting) {
            platform::DispatchQueue::main().async([this, alive, waiting] {
                if (!alive.lock()) return;
                agentWaiting = waiting;
                if (statusButton) {
                    statusButton->setToolTip(waiting ? std::optional(UIStrings::t(LKey::agentWaitingTooltip))
                                                     : std::nullopt);
                }
            });
        });
        bridge->start();
        afterDelay(6.0, [this] {
            if (!links.agentBridge) return;
            links.agentBridge->startupCheck(weakly([this] {
                if (links.agentBridge) links.agentBridge->showConnectPrompt();
            }));
        });
    } else {
        logLine("에이전트 브리지 없음: 이 빌드에는 에이전트 연결이 없습니다");
    }

    startUpdater();
    setupMenu();
    noteMemoryOnlyKeys();
    // After the status item is up, so the way to the settings is there to see.
    if (core.isFirstStart()) {
        afterDelay(1.0, [this] {
            showFirstStartCloudNotice();
            showFirstStartWhisperNotice();
        });
    }

    if (const char* autoOpen = std::getenv("VELMORA_AUTO_OPEN_SETTINGS"); autoOpen && std::string(autoOpen) == "1") {
        afterDelay(2.0, [this] { showSettingsWindow(); });
    }

    LaunchAtLogin::sync(core.settings().launchAtLogin);

    auto guarded = [alive](auto body) {
        return [alive, body](auto&&... args) {
            if (alive.lock()) body(args...);
        };
    };
    CoreCallbacks callbacks;
    callbacks.onStatus = guarded([this](AppStatus status) { updateStatus(status); });
    callbacks.onEngineChanged = guarded([this](EngineType engine) {
        updateEngineChecks(engine);
        if (settingsWindowController && settingsWindowController->isWindowVisible()) {
            settingsWindowController->reloadEngineControls();
        }
    });
    callbacks.onLoadProgress = guarded([this](double fraction, const std::string&) {
        const std::optional<int> before = loadProgressPct;
        loadProgressPct = static_cast<int>(std::lround(fraction * 100.0));
        renderStatus();
        // What the status line says of a long load (a model download), in the log at every tenth.
        if (statusLine && (!before || *before / 10 != *loadProgressPct / 10)) logLine("메뉴 상태: " + statusLine->title);
    });
    callbacks.onMicRank = guarded([this](std::optional<int> rank) { setMicRankBadge(rank); });
    callbacks.onWarning = guarded([this](MicWarning warning, bool active) { setWarning(warning, active); });
    // A command flashes once it has run, with its result; only a voice dictionary command that
    // the core could not take flashes as it is recognised (it runs nothing).
    callbacks.onCommand = guarded([this](const Command& command) {
        if (command.category == "dict") flashCommand(command);
    });
    callbacks.onCommandResult = guarded([this](const Command& command, bool acted) {
        if (acted) flashCommand(command);
        else flashCommandFailed(command);
    });
    callbacks.onCommandPreview = guarded([this](const Command& command) { previewCommandFlash(command); });
    callbacks.onCommandPreviewRevert = guarded([this] { revertPreviewFlash(); });
    callbacks.onCommandUnrecognized = guarded([this] { flashUnrecognized(); });
    callbacks.onDictAddFeedback = guarded([this](UserDictionary::VoiceEntryCheck check, const std::string& from,
                                                 const std::string& to) { flashDictAdd(check, from, to); });
    callbacks.onSessionState = guarded([this](bool open) {
        callwordSessionActive = open;
        renderStatus();
    });
    callbacks.onTakeFailed = guarded([this](const std::string& cause) { showTakeFailed(cause); });
    core.installCallbacks(std::move(callbacks));
    core.setHistoryOnChange(guarded([this](const std::vector<std::string>& phrases) { updateRecent(phrases); }));

    FrontmostApp::shared().onChange = weakly([this] { renderStatus(); });
    FrontmostApp::shared().start();

    setupPTTMonitor();

    permissions->onMicBecameAuthorized = weakly([this] { startCoordinatorOnce(); });
    setupPermissionsAtStartup();
}

void AppDelegate::installEditMenu() {
    mainMenu = std::make_unique<ui::Menu>();
    auto appMenu = std::make_unique<ui::Menu>();
    appMenu->addItem(UIStrings::t(LKey::menuQuit), [this](const ui::MenuClick&) { quit(); }, "q");
    mainMenu->addItem("").setSubmenu(std::move(appMenu));
    // Fixed Korean titles; with no target they go to the focused text field.
    auto edit = std::make_unique<ui::Menu>("편집");
    edit->addItem("실행 취소", nullptr, "z");
    edit->addItem("다시 실행", nullptr, "Z");
    edit->addSeparator();
    edit->addItem("잘라내기", nullptr, "x");
    edit->addItem("복사", nullptr, "c");
    edit->addItem("붙여넣기", nullptr, "v");
    edit->addItem("전체 선택", nullptr, "a");
    const std::size_t count = edit->count();
    mainMenu->addItem("편집").setSubmenu(std::move(edit));
    logLine("표준 편집 메뉴 설치(붙여넣기 ⌘V 라우팅) — 항목 " + std::to_string(count) + "개");
}

void AppDelegate::setupPermissionsAtStartup() {
    const MicAuthorizationStatus mic = MicrophoneAuthorization::current().status();
    const bool trusted = platform::Desktop::current().accessibility().isProcessTrusted();
    logLine("권한 상태(시작): 마이크=" + std::to_string(static_cast<int>(mic)) +
            ", 손쉬운사용=" + (trusted ? "true" : "false"));
    if (mic == MicAuthorizationStatus::authorized) {
        startCoordinatorOnce();
        if (trusted) return;
        permissions->show();
        return;
    }
    startMicWatchdogIfNeeded();
    permissions->show();
}

void AppDelegate::startCoordinatorOnce() {
    if (coordinatorStarted) return;
    coordinatorStarted = true;
    logLine("마이크 권한 허용 → 엔진 시작");
    core.start();
}

void AppDelegate::startMicWatchdogIfNeeded() {
    if (micWatchdog || coordinatorStarted) return;
    micWatchdog = std::make_unique<platform::RepeatingTimer>(
        platform::DispatchQueue::main(), kMicWatchdogIntervalSec, weakly([this] {
            if (coordinatorStarted) {
                micWatchdog.reset();
                return;
            }
            if (MicrophoneAuthorization::current().status() == MicAuthorizationStatus::authorized) {
                micWatchdog.reset();
                startCoordinatorOnce();
            }
        }));
}

void AppDelegate::showPermissionOnboarding() {
    permissions->onMicBecameAuthorized = weakly([this] { startCoordinatorOnce(); });
    permissions->show();
}

void AppDelegate::showSettingsWindow() {
    if (makeSettingsWindowIfNeeded()) settingsWindowController->show();
}

void AppDelegate::showCloudSettings() {
    if (makeSettingsWindowIfNeeded()) settingsWindowController->showCloudPane();
}

bool AppDelegate::makeSettingsWindowIfNeeded() {
    if (!settingsWindowController) {
        if (!links.makeSettingsWindow) {
            logLine("설정 창 없음: 이 빌드에는 설정 창이 없습니다");
            return false;
        }
        settingsWindowController = links.makeSettingsWindow(core);
        if (!settingsWindowController) return false;
        SettingsWindowCallbacks callbacks;
        callbacks.onChanged = weakly([this] { syncMenusFromSettings(); });
        std::weak_ptr<void> alive = lifetime;
        callbacks.onSelectEngine = [this, alive](int raw) {
            if (!alive.lock() || raw < 0 || raw >= static_cast<int>(kAllEngineTypes.size())) return;
            const EngineType engine = kAllEngineTypes[static_cast<std::size_t>(raw)];
            core.markEngineManuallyChosen();
            updateEngineChecks(engine);
            core.switchEngine(engine);
        };
        callbacks.onSelectLanguage = [this, alive](const std::string& code) {
            if (alive.lock()) applyLanguageSelection(code);
        };
        callbacks.onRecordPTT = weakly([this] { recordPTTKey(); });
        callbacks.onTestMic = weakly([this] { testMic(); });
        callbacks.onOpenPermissions = weakly([this] { showPermissionOnboarding(); });
        callbacks.onCheckUpdates = weakly([this] {
            if (updater) updater->checkForUpdates();
        });
        callbacks.onShowAbout = weakly([this] { showAbout(); });
        settingsWindowController->setCallbacks(std::move(callbacks));
    }
    return true;
}

void AppDelegate::quit() { terminate(); }

void AppDelegate::applicationWillTerminate() {
    logLine("앱 종료");
    core.stop();
    if (links.agentBridge) links.agentBridge->stop();
}

void AppDelegate::performAutoAction(MicWarning warning) {
    switch (warning) {
        case MicWarning::accessibility:
            if (typingIsAllowedInADialog()) {
                // The user has just answered the desktop's dialog: it is asked again when they
                // dictate next or choose the warning, not at once.
                logLine("키 입력 허용 안내: 데스크톱이 묻는 창에서 허용 — 다음 받아쓰기나 메뉴의 경고에서 다시 물음");
                return;
            }
            logLine("손쉬운 사용 권한 자동 안내: 시스템 프롬프트 + 설정 열기");
            promptAccessibilityTrust();
            openAccessibilitySettings();
            return;
        case MicWarning::micPermission:
            logLine("마이크 권한 자동 안내: 설정 열기");
            openMicrophoneSettings();
            return;
        case MicWarning::silence:
            logLine("무음 경고 표시(자동 열기 없음)");
            return;
        case MicWarning::audioFailure:
        case MicWarning::pinnedFallback:
            return;
    }
}

bool AppDelegate::typingIsAllowedInADialog() {
    return platform::Desktop::current().accessibility().trustGrant() ==
           platform::Accessibility::TrustGrant::consentDialog;
}

void AppDelegate::askToAllowTypingAgain(const char* why) {
    logLine(std::string("키 입력 허용 다시 요청(") + why + ")");
    promptAccessibilityTrust();
}

void AppDelegate::promptAccessibilityTrust() {
    (void)platform::Desktop::current().accessibility().isProcessTrustedWithPrompt(true);
}

void AppDelegate::openAccessibilitySettings() {
    (void)SystemSettings::openPane(SystemSettings::Pane::accessibility, "시스템 설정(손쉬운 사용) 열기");
}

void AppDelegate::openMicrophoneSettings() {
    (void)SystemSettings::openPane(SystemSettings::Pane::microphone, "시스템 설정(마이크) 열기");
}

void AppDelegate::openSoundInputSettings() {
    (void)SystemSettings::openPane(SystemSettings::Pane::soundInput, "시스템 설정(소리 입력) 열기");
}

std::string AppDelegate::aboutText() const {
    const Settings& settings = core.settings();
    // Speech or text leaves the computer when the cloud engine or polish is on, so the
    // on-device promise holds only without both.
    const bool sendsOut = settings.engineType == "cloud" || settings.cloudEngineEnabled || settings.polishEnabled;
    std::string text = sendsOut ? "말하면 글이 됩니다.\n"
                                  "클라우드 엔진이나 다듬기를 켜면 그 기능에 필요한 음성이나 글이 외부 서버로 전송됩니다.\n"
                                : "말하면 글이 됩니다 — 100% 온디바이스.\n"
                                  "음성은 이 컴퓨터 밖으로 나가지 않습니다.\n";
    text += "\n"
            "웹: https://velmora.app\n"
            "문의: support@velmora.app\n"
            "\n"
            "오픈소스 구성 요소: " +
            OpenSourceComponents::acknowledgements();
    return text;
}

void AppDelegate::showAbout() {
    ui::Alert alert;
    alert.messageText = aboutTitle();
    alert.informativeText = aboutText();
    if (const auto icon = ui::loadResourceImage("menubar-icon", "png")) alert.icon = *icon;
    alert.buttons = {UIStrings::t(LKey::btnOK)};
    ui::UIApplication::activate();
    (void)alert.runModal();
}

void AppDelegate::setImagesForTesting(QImage logo, std::vector<QImage> frames) {
    baseLogo = std::move(logo);
    earFrames = std::move(frames);
    imagesInjected = true;
}

}  // namespace qor
