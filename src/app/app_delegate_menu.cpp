#include "app/app_delegate.h"

#include "app/app_modes.h"
#include "audio/audio_device_picker.h"
#include "audio/audio_devices.h"
#include "output/target_policy.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "ui/alert.h"
#include "ui/menu.h"
#include "ui/status_item.h"
#include "ui/ui_application.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qor {

using ui::Menu;
using ui::MenuClick;
using ui::MenuItem;

namespace {

constexpr const char* kOwnBundleID = "com.velmora.qor";
constexpr const char* kDroppedMarker = "⚠️ ";
constexpr std::size_t kRecentTitleChars = 40;
constexpr std::size_t kMaxRuleChars = 30;

const std::string* clickedText(const MenuClick& click) { return std::get_if<std::string>(&click.representedObject); }

std::optional<std::string> clickedUID(const MenuClick& click) {
    if (const auto* uid = clickedText(click)) return *uid;
    return std::nullopt;
}

std::string withoutDroppedMarker(const std::string& text) {
    const std::string_view marker = kDroppedMarker;
    if (text.compare(0, marker.size(), marker) == 0) return text.substr(marker.size());
    return text;
}

EngineType savedEngine(const Settings& settings) {
    return engineTypeFromRawValue(settings.engineType).value_or(EngineType::whisper);
}

QImage logoSized(const QImage& image) {
    // 25 x 22 points, drawn at two pixels per point.
    QImage sized = image.scaled(50, 44, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    sized.setDevicePixelRatio(2.0);
    return sized;
}

}  // namespace

void AppDelegate::loadImages() {
    if (!imagesInjected) {
        if (const auto logo = ui::loadResourceImage("menubar-icon", "png")) baseLogo = logoSized(*logo);
        for (int i = 1; i <= 6; ++i) {
            if (const auto frame = ui::loadResourceImage("menubar-anim-" + std::to_string(i), "png")) {
                earFrames.push_back(logoSized(*frame));
            }
        }
    }
    if (!baseLogo.isNull()) badgedLogo = makeBadgedLogo(baseLogo);
}

void AppDelegate::setupMenu() {
    statusButton = std::make_unique<ui::StatusItem>();
    loadImages();
    if (!baseLogo.isNull()) statusButton->setImage(baseLogo);
    statusButton->setTitle("⏳");

    menu = std::make_unique<Menu>();
    menu->onNeedsUpdate = [alive = std::weak_ptr<void>(lifetime), this](Menu&) {
        if (alive.lock()) menuNeedsUpdate();
    };
    const Settings& settings = core.settings();
    const EngineType engine = savedEngine(settings);

    updateItem = &menu->addItem("", [this](const MenuClick&) {
        if (updater) updater->checkForUpdates();
    });
    updateItem->hidden = true;
    updateSeparator = &menu->addSeparator();
    updateSeparator->hidden = true;
    statusLine = &menu->addItem(UIStrings::t(LKey::statusLoading));
    statusLine->enabled = false;
    engineProblemLine = &menu->addItem("");
    engineProblemLine->enabled = false;
    engineProblemLine->hidden = true;
    menu->addSeparator();
    menu->addItem(UIStrings::t(LKey::settingsMenuItem), [this](const MenuClick&) { showSettingsWindow(); }, ",");
    menu->addSeparator();

    auto engines = std::make_unique<Menu>(UIStrings::t(LKey::menuEngine));
    engineMenu = engines.get();
    engineItems.clear();
    for (const EngineType type : kAllEngineTypes) {
        if (type == EngineType::cloud) {
            // The cloud engine needs a key and a server, set on its pane: the item leads there,
            // and its check mark shows when the cloud is the engine in use.
            MenuItem& item = engines->addItem(displayName(type), [this](const MenuClick&) { showCloudSettings(); });
            item.representedObject = std::string(rawValue(type));
            item.checked = type == engine;
            engineItems[type] = &item;
            continue;
        }
        MenuItem& item = engines->addItem(displayName(type), [this](const MenuClick& click) {
            const auto* raw = clickedText(click);
            const auto chosen = raw ? engineTypeFromRawValue(*raw) : std::nullopt;
            if (!chosen) return;
            core.markEngineManuallyChosen();
            updateEngineChecks(*chosen);
            core.switchEngine(*chosen);
        });
        item.representedObject = std::string(rawValue(type));
        item.checked = type == engine;
        engineItems[type] = &item;
    }
    engineMenuProblemSeparator = &engines->addSeparator();
    engineMenuProblemSeparator->hidden = true;
    engineMenuProblem = &engines->addItem("");
    engineMenuProblem->enabled = false;
    engineMenuProblem->hidden = true;
    menu->addItem(UIStrings::t(LKey::menuEngine)).setSubmenu(std::move(engines));

    auto languages = std::make_unique<Menu>(UIStrings::t(LKey::menuLanguage));
    langItems.clear();
    for (const LanguageOption& option : kLanguageOptions) {
        MenuItem& item = languages->addItem(std::string(option.title), [this](const MenuClick& click) {
            if (const auto* code = clickedText(click)) applyLanguageSelection(*code);
        });
        item.representedObject = std::string(option.code);
        item.checked = option.code == settings.language;
        langItems.push_back(&item);
    }
    menu->addItem(UIStrings::t(LKey::menuLanguage)).setSubmenu(std::move(languages));

    auto devices = std::make_unique<Menu>(UIStrings::t(LKey::menuMicSelect));
    deviceMenu = devices.get();
    menu->addItem(UIStrings::t(LKey::menuMicSelect)).setSubmenu(std::move(devices));
    buildDeviceMenu();

    auto enter = std::make_unique<Menu>(UIStrings::t(LKey::menuAutoEnter));
    enterItems.clear();
    for (const auto& [delay, title] : enterChoices) {
        MenuItem& item = enter->addItem(title, [this](const MenuClick& click) {
            const auto* seconds = std::get_if<double>(&click.representedObject);
            if (!seconds) return;
            core.setAutoEnterDelay(*seconds);
            refreshEnterChecks();
        });
        item.representedObject = delay;
        enterItems.push_back(&item);
    }
    customEnterItem = &enter->addItem(UIStrings::t(LKey::enterCustom), [this](const MenuClick&) { editEnterCustom(); });
    enter->addSeparator();
    appEnterItem = &enter->addItem("", [this](const MenuClick& click) {
        const auto* bundleID = clickedText(click);
        if (!bundleID) return;
        core.setAutoEnterForApp(*bundleID, !click.wasChecked);
    });
    menu->addItem(UIStrings::t(LKey::menuAutoEnter)).setSubmenu(std::move(enter));
    refreshEnterChecks();

    menu->addSeparator();
    auto recent = std::make_unique<Menu>(UIStrings::t(LKey::menuRecentPhrases));
    recentMenu = recent.get();
    recent->addItem(UIStrings::t(LKey::menuNone)).enabled = false;
    menu->addItem(UIStrings::t(LKey::menuRecentPhrases)).setSubmenu(std::move(recent));
    answersItem = &menu->addItem(UIStrings::t(LKey::menuRecentAnswers));
    answersItem->setSubmenu(std::make_unique<Menu>(UIStrings::t(LKey::menuRecentAnswers)));
    answersItem->hidden = true;
    menu->addSeparator();
    menu->addItem(UIStrings::t(LKey::menuQuit), [this](const MenuClick&) { quit(); }, "q");

    statusButton->setMenu(menu.get());
    if (statusButton->showInTray()) return;
    const std::string platform = ui::UIApplication::platformName();
    if (platform == "offscreen") {
        logLine("시스템 트레이 없음: 상태 항목은 화면에 보이지 않습니다 (플랫폼 offscreen)");
        return;
    }
    // A Wayland client's window goes where the compositor puts it (sway centres it).
    if (platform == "wayland") logLine("시스템 트레이 없음: 상태 버튼을 창으로 표시 — 자리는 컴포지터가 정함 (플랫폼 wayland)");
    else logLine("시스템 트레이 없음: 상태 버튼을 화면 오른쪽 위 창으로 표시 (플랫폼 " + platform + ")");
    showStatusButtonInSteps();
}

void AppDelegate::showStatusButtonInSteps() {
    // Its menu, its size with the title's fonts and its window take longer than the engine's
    // start: each step has a turn of the main queue of its own, after the launch has started
    // the engine, so the engine's answer (and with it the microphone) goes between them.
    platform::DispatchQueue::main().async(weakly([this] {
        if (!statusButton) return;
        if (!statusButton->prepareOnScreen()) {
            showStatusButtonInSteps();
            return;
        }
        platform::DispatchQueue::main().async(weakly([this] {
            if (statusButton) statusButton->showOnScreen();
        }));
    }));
}

void AppDelegate::menuNeedsUpdate() {
    refreshEnterAppItem();
    refreshAnswersMenu();
    buildDeviceMenu();
    refreshUpdateBadge();
}

void AppDelegate::syncMenusFromSettings() {
    const Settings& settings = core.settings();
    const EngineType engine = savedEngine(settings);
    for (auto& [type, item] : engineItems) item->checked = type == engine;
    for (MenuItem* item : langItems) {
        const auto* code = item->representedText();
        item->checked = code && *code == settings.language;
    }
    refreshEnterChecks();
    buildDeviceMenu();
}

void AppDelegate::applyLanguageSelection(const std::string& code) {
    for (MenuItem* item : langItems) {
        const auto* itemCode = item->representedText();
        item->checked = itemCode && *itemCode == code;
    }
    core.setLanguage(code);
    if (settingsWindowController) settingsWindowController->reloadWakeWordControl();
    maybeSuggestWhisperEngine(code);
}

void AppDelegate::maybeSuggestWhisperEngine(const std::string& code) {
    if (!core.shouldSuggestWhisper(code)) return;
    core.markEngineHintShown(code);
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::engineHintTitle);
    alert.informativeText = UIStrings::t(LKey::engineHintBody);
    alert.buttons = {UIStrings::t(LKey::engineHintSwitch), UIStrings::t(LKey::engineHintKeep)};
    ui::UIApplication::activate();
    if (alert.runModal() != 0) return;
    updateEngineChecks(EngineType::whisper);
    core.switchEngine(EngineType::whisper);
}

void AppDelegate::buildDeviceMenu() {
    if (!deviceMenu) return;
    deviceMenu->removeAllItems();
    const Settings& settings = core.settings();
    const std::optional<std::string> primary = settings.inputDeviceUID;
    const std::optional<std::string> backup = settings.inputDeviceFallbackUID;
    const auto devices = AudioDevices::list(AudioScope::input);

    deviceMenu->addItem(UIStrings::t(LKey::micPrimary)).enabled = false;
    auto selectDevice = [this](const MenuClick& click) {
        const std::optional<std::string> uid = clickedUID(click);
        const Settings& current = core.settings();
        // The second choice is cleared first, so the core never ranks it above the new first.
        if (AudioDevicePicker::clearsFallback(uid, current.inputDeviceFallbackUID)) {
            core.setFallbackInputDevice(std::nullopt);
        }
        core.setInputDevice(uid);
        buildDeviceMenu();
    };
    // One section: an item per device (but `skipped`), then the item that stands for none.
    auto addChoices = [&](const ui::MenuAction& action, const std::optional<std::string>& chosen,
                          const std::optional<std::string>& skipped, LKey noneTitle) {
        for (const auto& device : devices) {
            if (skipped && device.uid == *skipped) continue;
            MenuItem& item = deviceMenu->addItem(device.name, action);
            item.representedObject = device.uid;
            item.indentationLevel = 1;
            item.checked = chosen && *chosen == device.uid;
        }
        MenuItem& none = deviceMenu->addItem(UIStrings::t(noneTitle), action);
        none.indentationLevel = 1;
        none.checked = !chosen;
    };
    addChoices(selectDevice, primary, std::nullopt, LKey::micSystemDefault);

    if (primary) {
        deviceMenu->addSeparator();
        deviceMenu->addItem(UIStrings::t(LKey::micBackup)).enabled = false;
        auto selectBackup = [this](const MenuClick& click) {
            core.setFallbackInputDevice(clickedUID(click));
            buildDeviceMenu();
        };
        addChoices(selectBackup, backup, primary, LKey::micBackupNone);
        if (backup) {
            deviceMenu->addSeparator();
            deviceMenu->addItem(UIStrings::t(LKey::micSwap), [this](const MenuClick&) {
                const Settings& current = core.settings();
                if (!current.inputDeviceFallbackUID) return;
                const std::optional<std::string> formerPrimary = current.inputDeviceUID;
                const std::optional<std::string> formerBackup = current.inputDeviceFallbackUID;
                core.setFallbackInputDevice(formerPrimary);
                core.setInputDevice(formerBackup);
                buildDeviceMenu();
            });
        }
    }
    if (const std::string inUse = core.fallbackDeviceName(); !inUse.empty()) {
        deviceMenu->addItem(UIStrings::t(LKey::micInUseFmt, inUse)).enabled = false;
    }
    deviceMenu->addSeparator();
    deviceMenu->addItem(UIStrings::t(LKey::micRefresh), [this](const MenuClick&) { buildDeviceMenu(); });
}

void AppDelegate::testMic() {
    core.testMicrophone([this, alive = std::weak_ptr<void>(lifetime)](std::optional<MicTestReading> reading) {
        if (!alive.lock()) return;
        ui::Alert alert;
        if (reading) {
            alert.messageText = UIStrings::t(LKey::micTestResult);
            alert.informativeText = UIStrings::t(LKey::micTestResultBodyFmt, static_cast<double>(reading->rms),
                                                 core.sensitivityLabel(reading->sensitivityKey));
        } else {
            alert.messageText = UIStrings::t(LKey::micTestFailed);
            alert.informativeText = UIStrings::t(LKey::micTestFailedBody);
        }
        (void)alert.runModal();
    });
}

void AppDelegate::refreshEnterChecks() {
    const double delay = core.settings().autoEnterDelay;
    bool preset = false;
    for (MenuItem* item : enterItems) {
        const auto* seconds = std::get_if<double>(&item->representedObject);
        item->checked = seconds && *seconds == delay;
        preset = preset || item->checked;
    }
    if (!customEnterItem) return;
    customEnterItem->checked = !preset;
    customEnterItem->title = preset ? UIStrings::t(LKey::enterCustom)
                                    : UIStrings::t(LKey::enterCustomFmt,
                                                   UIStrings::t(LKey::secondsFmt, formatEnterNum(delay)));
}

std::optional<double> AppDelegate::parseCustomDelay(const std::string& text) {
    std::string cleaned = platform::Text::trim(text);
    std::replace(cleaned.begin(), cleaned.end(), ',', '.');
    if (cleaned.empty()) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
    if (result.ec != std::errc() || result.ptr != cleaned.data() + cleaned.size()) return std::nullopt;
    if (!std::isfinite(value) || value < 0.0 || value > 10.0) return std::nullopt;
    return value;
}

void AppDelegate::editEnterCustom() {
    const double saved = core.settings().autoEnterDelay;
    const bool isPreset = std::any_of(enterChoices.begin(), enterChoices.end(),
                                      [saved](const auto& choice) { return choice.first == saved; });
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::enterCustomTitle);
    alert.informativeText = UIStrings::t(LKey::enterCustomBody);
    auto field = std::make_unique<QLineEdit>();
    field->setFixedSize(200, 24);
    field->setPlaceholderText(QStringLiteral("1.5"));
    if (saved >= 0 && !isPreset) field->setText(QString::fromStdString(formatEnterNum(saved)));
    QLineEdit* input = field.get();
    alert.setAccessoryView(std::move(field));
    alert.initialFirstResponder = input;
    alert.buttons = {UIStrings::t(LKey::btnSave), UIStrings::t(LKey::btnCancel)};
    ui::UIApplication::activate();
    if (alert.runModal() != 0) return;
    if (const auto value = parseCustomDelay(input->text().toStdString())) {
        core.setAutoEnterDelay(*value);
        refreshEnterChecks();
        return;
    }
    ui::Alert error;
    error.messageText = UIStrings::t(LKey::errEnterRange);
    error.buttons = {UIStrings::t(LKey::btnOK)};
    ui::UIApplication::activate();
    (void)error.runModal();
}

void AppDelegate::refreshEnterAppItem() {
    if (!appEnterItem) return;
    const auto front = platform::Desktop::current().workspace().frontmostApplication();
    if (!front || !front->bundleID || *front->bundleID == kOwnBundleID) {
        appEnterItem->hidden = true;
        return;
    }
    const std::string& bundleID = *front->bundleID;
    appEnterItem->hidden = false;
    appEnterItem->title = UIStrings::t(LKey::enterAppFmt, front->localizedName.value_or(bundleID));
    appEnterItem->representedObject = bundleID;
    const Settings& settings = core.settings();
    appEnterItem->checked =
        TargetPolicy::effectiveDelay(settings.autoEnterDelay, bundleID, settings.autoEnterPerApp).delay >= 0;
}

void AppDelegate::updateRecent(const std::vector<std::string>& phrases) {
    if (!recentMenu) return;
    recentMenu->removeAllItems();
    if (phrases.empty()) recentMenu->addItem(UIStrings::t(LKey::menuNone)).enabled = false;
    for (const std::string& phrase : phrases) {
        const std::string title = platform::Text::graphemeCount(phrase) <= kRecentTitleChars
                                      ? phrase
                                      : platform::Text::graphemePrefix(phrase, kRecentTitleChars) + "…";
        auto actions = std::make_unique<Menu>(title);
        MenuItem& copy = actions->addItem(UIStrings::t(LKey::menuRecentCopy), [this](const MenuClick& click) {
            if (const auto* text = clickedText(click)) copyRecent(*text);
        });
        copy.representedObject = phrase;
        MenuItem& rule = actions->addItem(UIStrings::t(LKey::menuRecentMakeRule), [this](const MenuClick& click) {
            if (const auto* text = clickedText(click)) makeReplacementRule(*text);
        });
        rule.representedObject = phrase;
        recentMenu->addItem(title).setSubmenu(std::move(actions));
    }
    if (statusButton) statusButton->menuDidChange();
}

void AppDelegate::copyRecent(const std::string& represented) {
    auto& pasteboard = platform::Desktop::current().pasteboard();
    (void)pasteboard.clearContents();
    (void)pasteboard.setString(withoutDroppedMarker(represented));
}

void AppDelegate::makeReplacementRule(const std::string& represented) {
    const std::string phrase = withoutDroppedMarker(represented);
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::dictRuleTitle);
    alert.informativeText = UIStrings::t(LKey::dictRuleBody);
    auto accessory = std::make_unique<QWidget>();
    accessory->setFixedSize(300, 58);
    auto* from = new QLineEdit(accessory.get());
    from->setObjectName(QStringLiteral("from"));
    from->setGeometry(0, 0, 300, 24);  // the upper field
    from->setText(QString::fromStdString(phrase));
    from->setPlaceholderText(QString::fromStdString(UIStrings::t(LKey::dictRuleFromPlaceholder)));
    auto* to = new QLineEdit(accessory.get());
    to->setObjectName(QStringLiteral("to"));
    to->setGeometry(0, 34, 300, 24);
    to->setPlaceholderText(QString::fromStdString(UIStrings::t(LKey::dictRuleToPlaceholder)));
    alert.setAccessoryView(std::move(accessory));
    alert.initialFirstResponder = to;
    alert.buttons = {UIStrings::t(LKey::btnSave), UIStrings::t(LKey::btnCancel)};
    ui::UIApplication::activate();
    if (alert.runModal() != 0) return;
    const std::string wrong = platform::Text::trim(from->text().toStdString());
    const std::string right = platform::Text::trim(to->text().toStdString());
    if (wrong.empty() || right.empty()) return;
    if (platform::Text::graphemeCount(wrong) > kMaxRuleChars) {
        ui::Alert refusal;
        refusal.messageText = UIStrings::t(LKey::wakeCantSave);
        refusal.informativeText = UIStrings::t(LKey::dictRuleTooLong);
        refusal.buttons = {UIStrings::t(LKey::btnOK)};
        (void)refusal.runModal();
        return;
    }
    std::map<std::string, std::string> dictionary = core.settings().userDictionary;
    dictionary[wrong] = right;
    core.setUserDictionary(dictionary);
    logLine("치환 규칙 등록(수동): " + wrong + " → " + right);
}

void AppDelegate::refreshAnswersMenu() {
    if (!answersItem) return;
    AgentBridgeLink* bridge = links.agentBridge;
    const std::vector<AnswerEntrySummary> history =
        links.answerCards ? links.answerCards->history() : std::vector<AnswerEntrySummary>{};
    const bool placementSaved = bridge && bridge->hasAnswerCardPlacement();
    answersItem->hidden = !bridge || !bridge->isEnabled() || (history.empty() && !placementSaved);
    Menu* answers = answersItem->submenu();
    if (!answers) return;
    answers->removeAllItems();
    for (const auto& entry : history) {
        MenuItem& item = answers->addItem(entry.menuTitle, [this](const MenuClick& click) {
            const auto* id = clickedText(click);
            if (id && links.answerCards) links.answerCards->reshow(*id);
        });
        item.representedObject = entry.id;
    }
    if (!placementSaved) return;
    if (!history.empty()) answers->addSeparator();
    answers->addItem(UIStrings::t(LKey::cardResetPlacement), [this](const MenuClick&) {
        if (links.answerCards) links.answerCards->resetPlacement();
    });
}

}  // namespace qor
