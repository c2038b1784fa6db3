/*
 * Builds the general settings form and routes its choices: language, local engine and launch at
 * login go to the controller, the voice archive straight to the core. The controls live in the
 * controller's shared set, so other code can fill or correct them. Pop-up rows carry no data of
 * their own; a row number is translated through the same order that produced the titles. Version
 * details come from a replaceable lookup function.
 */
#include "settings_window/general_pane.h"

#include "dictation/dictation_core.h"
#include "dictation/engines/engine_type.h"
#include "settings/language_options.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_views.h"
#include "settings_window/settings_window_controller.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace qor {

namespace {

// The short version comes from Qt's application version, any other key from a property of that
// name on the application object. An empty version, a missing application object or a value that
// is not a string gives an empty optional.
std::optional<std::string> applicationInfo(std::string_view key) {
    if (key == kBundleShortVersionKey) {
        const QString version = QCoreApplication::applicationVersion();
        if (!version.isEmpty()) return version.toStdString();
        return std::nullopt;
    }
    // The key is copied into a std::string because a string_view need not end in a null character,
    // which property() requires.
    const QVariant value = QCoreApplication::instance()
                               ? QCoreApplication::instance()->property(std::string(key).c_str())
                               : QVariant();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString().toStdString();
}

void useSecondaryColour(QLabel* label) { SettingsTheme::useSecondaryLabelColor(label); }

}  // namespace

// In the initialiser, info names the parameter, not the member. An empty function is replaced by
// the default lookup, so the member can be called later without a test.
GeneralPane::GeneralPane(SettingsWindowController& controller, InfoLookup info)
    : controller(controller), info(info ? std::move(info) : InfoLookup(&applicationInfo)) {}

QWidget* GeneralPane::build() {
    using namespace SettingsForm;
    using SettingsControlFactory::makePopup;
    SettingsControls& c = controller.controls;

    std::vector<std::string> languageTitles;
    for (const LanguageOption& option : kLanguageOptions) languageTitles.emplace_back(option.title);
    c.languagePopup = makePopup(languageTitles);
    SettingsControlFactory::onChoose(c.languagePopup, [this] { languageChanged(); });

    std::vector<std::string> engineTitles;
    // Titles follow engineOrder(), the order also used to find the row of an engine. Building them
    // from another list would make a row select the wrong engine.
    for (const EngineType engine : SettingsPanelModel::engineOrder()) engineTitles.push_back(displayName(engine));
    c.enginePopup = makePopup(engineTitles);
    SettingsControlFactory::onChoose(c.enginePopup, [this] { engineChanged(); });

    c.launchSwitch = settingsSwitch([this](bool on) { controller.launchToggled(on); });
    c.voiceArchiveSwitch = settingsSwitch([this](bool on) { voiceArchiveToggled(on); });
    c.appLangValueLabel = settingsValueLabel(false, 260);
    useSecondaryColour(c.appLangValueLabel);

    return settingsSection(
        {{UIStrings::t(LKey::settingsGroupRecognition),
          settingsCard({settingsRow(UIStrings::t(LKey::menuLanguage), std::nullopt, nullptr, false, c.languagePopup),
                        settingsRow(UIStrings::t(LKey::menuEngine), std::nullopt, nullptr, false, c.enginePopup)})},
         {UIStrings::t(LKey::settingsGroupApp),
          settingsCard({settingsRow(UIStrings::t(LKey::menuLaunchAtLogin), std::nullopt, nullptr, false, c.launchSwitch),
                        settingsRow(UIStrings::t(LKey::settingsVoiceArchive), std::nullopt, nullptr, false,
                                    c.voiceArchiveSwitch),
                        settingsRow(UIStrings::t(LKey::settingsAppLanguage), std::nullopt, nullptr, false,
                                    c.appLangValueLabel)})},
         {UIStrings::t(LKey::settingsGroupAbout), buildAboutCard()}});
}

QWidget* GeneralPane::buildAboutCard() {
    using namespace SettingsForm;
    SettingsControls& c = controller.controls;
    c.versionValueLabel = settingsValueLabel(false, 200);
    useSecondaryColour(c.versionValueLabel);
    QPushButton* check = settingsButton(UIStrings::t(LKey::menuCheckUpdates), [this] {
        // The callback is tested at the click, not while building, so it may be assigned after the
        // form exists. Without one the button does nothing.
        if (controller.onCheckUpdates) controller.onCheckUpdates();
    });
    QPushButton* about = settingsButton(UIStrings::t(LKey::settingsAboutButton), [this] {
        if (controller.onShowAbout) controller.onShowAbout();
    });
    return settingsCard({settingsRow(UIStrings::t(LKey::settingsVersion), std::nullopt, nullptr, false,
                                     SettingsControlFactory::hstack({c.versionValueLabel, check}, 10)),
                         settingsButtonRow({about})});
}

void GeneralPane::reload(const Settings&, bool) { reloadAboutSection(); }

void GeneralPane::reloadAboutSection() {
    QLabel* label = controller.controls.versionValueLabel;
    // A reload can arrive before the About card has created its label.
    if (!label) return;
    label->setText(QString::fromStdString(
        SettingsPanelModel::versionText(info(kBundleShortVersionKey), info(kBundleVersionKey))));
}

void GeneralPane::languageChanged() {
    QComboBox* popup = controller.controls.languagePopup;
    if (!popup) return;
    const auto code = SettingsPanelModel::language(popup->currentIndex());
    // A row that maps to no language, such as an empty selection, is ignored instead of being
    // passed on.
    if (!code) return;
    if (controller.onSelectLanguage) controller.onSelectLanguage(*code);
}

void GeneralPane::engineChanged() {
    QComboBox* popup = controller.controls.enginePopup;
    if (!popup) return;
    const auto engine = SettingsPanelModel::engine(popup->currentIndex());
    if (!engine) return;
    // Local engines are handed to the controller at once. Cloud takes the other path: its pane
    // opens and no engine is switched here.
    if (*engine != EngineType::cloud) {
        if (controller.onSelectEngine) controller.onSelectEngine(*engine);
        return;
    }
    // The cloud engine is enabled from its own pane, after a key is entered.
    controller.showSection(SettingsSection::cloud);
    // The choice of Cloud has to be undone in the pop-up, as the engine has not changed. With
    // Whisper in use, picking Cloud opens that pane and the pop-up returns to Whisper. A stored
    // engine name that cannot be read also counts as Whisper.
    const EngineType inUse =
        engineTypeFromRawValue(controller.dictationCore().settings().engineType).value_or(EngineType::whisper);
    SettingsControlFactory::selectQuietly(popup,
                                          SettingsPanelModel::indexOf(SettingsPanelModel::engineOrder(), inUse, 0));
}

void GeneralPane::voiceArchiveToggled(bool on) {
    DictationCore& core = controller.dictationCore();
    core.setVoiceArchive(on);
    if (controller.controls.voiceArchiveSwitch) {
        // The switch is set from the core's settings after the call, not from the clicked value,
        // so it shows what the core really holds.
        controller.controls.voiceArchiveSwitch->setChecked(core.settings().voiceArchiveEnabled);
    }
    controller.notifyChanged();
}

}  // namespace qor
