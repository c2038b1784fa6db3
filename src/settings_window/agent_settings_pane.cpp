/*
 * Builds the pane's controls and keeps them in step with the agent settings that the bridge holds.
 * A user action lands in a handler that takes a fresh copy of those settings, changes the part its
 * control stands for and applies the copy; where other controls depend on the change, reload then
 * sets the pane from the stored record again. The plug-in link and the model store enter the same
 * path through their onChange callbacks. Late callbacks test a weak lifetime token before they
 * touch the pane, and the busy flag lets one connect or disconnect run at a time.
 */
#include "settings_window/agent_settings_pane.h"

#include "agent/agent_bridge.h"
#include "agent/agent_claude_link.h"
#include "agent/agent_phrase.h"
#include "cards/answer_card_center.h"
#include "cards/answer_card_style.h"
#include "cards/card_scrap_store.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "settings_window/agent_settings_model.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_views.h"
#include "settings_window/settings_window_controller.h"
#include "settings_window/voice_summary_controls.h"
#include "tts/file_size_text.h"
#include "tts/tts_model_store.h"
#include "tts/voice_summary.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace qor {

namespace {

using platform::DispatchQueue;
using platform::QoS;

// Used both as the label's width and as the elision width in reload; the two must agree or the
// shortened path no longer fits its label.
constexpr int kFolderLabelWidth = 200;
constexpr const char* kOrange = "color: #FF9500;";  // the system orange

std::vector<std::string> installedFontFamilies() {
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
    return AnswerCardStyles::installedFamilies(std::move(families));
}

std::optional<std::string> chooseFolderWithPanel(const std::string& start) {
    // A cancelled panel returns an empty string, which becomes nullopt below, so callers can tell
    // "no choice" from a path.
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, QString(), QString::fromStdString(start),
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

// Fallback for when the bridge has no AnswerCardCenter: a temporary store works on the default
// file, with a predicate that answers true in place of the stored setting.
void clearScrapFile() {
    // The scrap file is cleared whatever the remember setting says.
    CardScrapStore store(CardScrapStore::defaultURL(), [] { return true; });
    store.clearAll();
}

/// The path with the home folder written as "~".
std::string abbreviatingWithTilde(const std::string& path) {
    const std::string home = platform::FileSystem::homeDirectory().string();
    // With an empty home the prefix test below would match any absolute path and turn "/usr" into
    // "~/usr"; with "/" as home the root itself would read "~".
    if (home.empty() || home == "/") return path;
    if (path == home) return "~";
    // The character after the prefix must be a slash, so a sibling folder is not taken for the
    // home. With home "/home/a", "/home/a/x" becomes "~/x", while "/home/ab/x" has 'b' at index 7
    // and stays whole.
    if (path.size() > home.size() && path.compare(0, home.size(), home) == 0 && path[home.size()] == '/') {
        return "~" + path.substr(home.size());
    }
    return path;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Null pointers in the services select the shared instances. The pane keeps plain references and
// owns none of the three, so an injected bridge, link or store must outlive it.
AgentSettingsPane::AgentSettingsPane(SettingsWindowController& controller, AgentPaneServices paneServices)
    : controller(controller),
      bridge(paneServices.bridge ? *paneServices.bridge : AgentBridge::shared()),
      link(paneServices.link ? *paneServices.link : AgentClaudeLink::shared()),
      models(paneServices.models ? *paneServices.models : TTSModelStore::shared()),
      services(std::move(paneServices)),
      lifetime(std::make_shared<int>(0)) {
    // Only empty functions are filled in, so injected ones win. Once the constructor ends each
    // function in the services is set, which is why build, clearScraps and chooseFolder call
    // theirs without a test.
    if (!services.disconnect) services.disconnect = [] { return AgentClaudeInstall::disconnect(); };
    if (!services.fontFamilies) services.fontFamilies = installedFontFamilies;
    if (!services.chooseFolder) services.chooseFolder = chooseFolderWithPanel;
    if (!services.clearScraps) {
        // Captures the bridge's address instead of the pane, and asks for the cards at each call,
        // so cards that appear or change after the pane was made are still found.
        services.clearScraps = [target = &bridge] {
            // The running cards hold the scraps in memory and paint them: clear them there, so
            // every open card drops its highlights and no later save brings them back.
            if (auto cards = std::dynamic_pointer_cast<AnswerCardCenter>(target->cards())) cards->scrapStore().clearAll();
            else clearScrapFile();
        };
    }
    if (!services.applyCardStyle) {
        services.applyCardStyle = [target = &bridge] {
            // The application's cards are the bridge's; a build without them has nothing to restyle.
            if (auto cards = std::dynamic_pointer_cast<AnswerCardCenter>(target->cards())) cards->applyStyle();
        };
    }
}

// The pane holds the only strong reference, so this expires each weak token at once. A callback
// that is already queued then returns at its expired() test instead of using a destroyed pane.
AgentSettingsPane::~AgentSettingsPane() { lifetime.reset(); }

// The order matters: controls are created first, then the cards that place them, and reload comes
// last because it writes to nearly the whole set of controls.
QWidget* AgentSettingsPane::build() {
    using namespace SettingsForm;
    using SettingsControlFactory::makePopup;
    const auto btn = [](LKey key, std::function<void()> action) {
        return settingsButton(UIStrings::t(key), std::move(action));
    };
    // The lambda captures a reference to the member, not its value: the member is still null while
    // the switch is being made and holds the switch by the time the user flips it.
    const auto toggle = [this](SettingsSwitch*& target) {
        target = settingsSwitch([this, &target](bool) { changed(target); });
    };
    const auto popup = [this](std::vector<std::string> titles) {
        QComboBox* made = makePopup(titles);
        // The menu passes itself as the sender, which is how changed knows which single field to
        // write.
        SettingsControlFactory::onChoose(made, [this, made] { changed(made); });
        return made;
    };

    // Must exist before buildMainCard runs, since that places the style row, custom text, project
    // switch and preview label it owns.
    summary = std::make_unique<VoiceSummaryControls>(bridge);
    for (SettingsSwitch** target : {&enableSwitch, &announceSwitch, &permSwitch, &codexSwitch, &cardSwitch}) toggle(*target);
    autoClosePopup = popup(AgentSettingsModel::autoCloseTitles());
    for (SettingsSwitch** target : {&replySwitch, &hoverSwitch, &quickSwitch, &terminalSwitch, &scrapSwitch}) toggle(*target);
    scrapClearButton = btn(LKey::agentScrapClearAll, [this] { clearScraps(); });
    replyWaitPopup = popup(AgentSettingsModel::replyWaitTitles());
    timeoutPopup = popup(AgentSettingsModel::timeoutTitles());

    // Starts empty because its rows depend on the system voices and the model states; reloadVoices
    // fills it. It has its own handler, as a row maps to a voice through voiceEntries and not
    // through a fixed table.
    voicePopup = makePopup({});
    voicePopup->setMaximumWidth(250);
    // The Preferred policy lets the layout shrink the menu below its size hint, so a long voice
    // name does not force the row wider.
    voicePopup->setSizePolicy(QSizePolicy::Preferred, voicePopup->sizePolicy().verticalPolicy());
    SettingsControlFactory::onChoose(voicePopup, [this] { voiceChanged(); });
    previewButton = btn(LKey::ttsPreview, [this] { previewVoice(); });
    // The title here is provisional: reloadVoices replaces it with the one for the current action,
    // or hides the button when there is none.
    modelButton = btn(LKey::ttsCancel, [this] { modelButtonPressed(); });
    rescanButton = btn(LKey::ttsRescan, [this] { rescanVoices(); });
    modelNoteLabel = SettingsForm::settingsWrappingLabel(UIStrings::t(LKey::ttsNoDownloadNote));
    SettingsTheme::useSecondaryLabelColor(modelNoteLabel);
    // An explicit hide keeps the note hidden when its parent is shown, and gives reloadVoices a
    // definite state to compare with.
    modelNoteLabel->hide();

    // 210 wide (not 230) so the row's title still fits beside the field and its button.
    needsField = SettingsControlFactory::makeTextField(210);
    // The default wording shows as a placeholder while the field is empty, so clearing the field
    // brings it back into view.
    needsField->setPlaceholderText(qs(AgentPhrase::defaultNeedsTemplate()));
    SettingsControlFactory::fitPlaceholder(needsField, 210, 260);
    needsField->setToolTip(qs(UIStrings::t(LKey::agentPhraseHint)));
    // The phrase is committed when editing ends, not on each keystroke, so half-typed text is not
    // stored.
    controller.commitOnEditingEnd(needsField, [this] { phraseChanged(); });
    phraseResetButton = btn(LKey::agentPhraseReset, [this] { resetPhrases(); });

    // Only the voice rows depend on the model store, so this refreshes them alone. The token is
    // tested before any member is touched.
    models.onChange = [weak = std::weak_ptr<void>(lifetime), this] {
        if (weak.expired()) return;
        reloadVoices();
    };

    statusLabel = settingsValueLabel(false, 260);
    resultLabel = settingsValueLabel(true, SettingsForm::kSubtitleMaxWidth);
    resultLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resultLabel->setFont(SettingsTheme::systemFont(11));
    resultLabel->setStyleSheet(kOrange);
    connectButton = btn(LKey::agentConnectClaude, [this] { connect(); });
    disconnectButton = btn(LKey::agentDisconnectClaude, [this] { disconnect(); });

    folderLabel = settingsValueLabel(false, kFolderLabelWidth);
    chooseFolderButton = btn(LKey::agentChooseFolder, [this] { chooseFolder(); });
    QWidget* folderControl = SettingsControlFactory::hstack({folderLabel, chooseFolderButton}, 8);

    // Has to come before buildMainCard, which puts the font, size, line, theme and opacity
    // controls into rows.
    buildCardLookControls();

    QWidget* linkCard = settingsCard({settingsRow(
        "Claude Code", std::nullopt, resultLabel, false,
        SettingsControlFactory::hstack({statusLabel, connectButton, disconnectButton}, 6))});
    QWidget* codexCard =
        settingsCard({settingsRow(UIStrings::t(LKey::agentCodexEnable), std::nullopt, nullptr, false, codexSwitch),
                      settingsRow(UIStrings::t(LKey::agentCodexFolder), std::nullopt, nullptr, false, folderControl)});
    QWidget* body = settingsSection(
        {{std::nullopt, buildMainCard()}, {std::string("Claude Code"), linkCard}, {std::string("Codex"), codexCard}});

    reload();
    // Comes after onChange is set and the controls are filled, so whatever the store reports from
    // the scan finds a pane that can show it.
    models.rescan();
    return body;
}

// These controls report to styleChanged instead of changed, because together they edit one
// AnswerCardStyle and a change has to restyle the open cards too.
void AgentSettingsPane::buildCardLookControls() {
    const auto stylePopup = [this](const std::vector<std::string>& titles, int maxWidth) {
        QComboBox* made = SettingsControlFactory::makePopup(titles);
        made->setMaximumWidth(maxWidth);
        made->setSizePolicy(QSizePolicy::Preferred, made->sizePolicy().verticalPolicy());
        SettingsControlFactory::onChoose(made, [this, made] { styleChanged(made); });
        return made;
    };
    fontPopup = stylePopup({}, 150);
    // Kept as a member because it is the lookup table for the menu: reload turns a family into a
    // position with it and styleChanged turns a position back into a family. Menu and table must
    // be filled together.
    fontValues = AgentSettingsModel::fontValues(services.fontFamilies());
    for (const std::optional<std::string>& value : fontValues) {
        const std::optional<std::string> title = AgentSettingsModel::fontTitle(value);
        // The separator takes a position of its own, so positions match `fontValues`.
        if (title) fontPopup->addItem(qs(*title));
        else fontPopup->insertSeparator(fontPopup->count());
    }
    sizePopup = stylePopup(AgentSettingsModel::sizeTitles(), 80);
    linePopup = stylePopup(AgentSettingsModel::lineTitles(), 100);
    themePopup = stylePopup(AgentSettingsModel::themeTitles(), 170);

    opacitySlider = new QSlider(Qt::Horizontal);
    // The range is set before the value because a slider clamps to its range: with Qt's default of
    // 0 to 99, a value of 100 set first would end up as 99.
    opacitySlider->setRange(static_cast<int>(AgentSettingsModel::kOpacitySliderMin),
                            static_cast<int>(AgentSettingsModel::kOpacitySliderMax));
    opacitySlider->setValue(100);
    opacitySlider->setFixedWidth(90);
    opacitySlider->setToolTip(qs(UIStrings::t(LKey::cardOpacity)));
    // Connected last, so setting the range and the first value does not run styleChanged. During a
    // drag the signal comes for each new position, so the cards follow the slider live.
    QObject::connect(opacitySlider, &QSlider::valueChanged, opacitySlider, [this](int) { styleChanged(opacitySlider); });
}

// Only lays out controls that already exist; the order of this list is the order of the rows on
// screen.
QWidget* AgentSettingsPane::buildMainCard() {
    using SettingsControlFactory::hstack;
    const auto row = [](LKey title, QWidget* control) {
        return SettingsForm::settingsRow(UIStrings::t(title), std::nullopt, nullptr, false, control);
    };
    return SettingsForm::settingsCard({
        row(LKey::agentEnable, enableSwitch),
        row(LKey::agentAnnounce, announceSwitch),
        row(LKey::agentVoice, hstack({voicePopup, previewButton}, 6)),
        SettingsForm::settingsRow(UIStrings::t(LKey::ttsModelRow), std::nullopt, modelNoteLabel, false,
                                  hstack({modelButton, rescanButton}, 6)),
        row(LKey::agentSumStyle, summary->styleRow()),
        row(LKey::agentSumCustomRow, summary->customScroll),
        row(LKey::agentSumProjectFirst, summary->projectSwitch),
        row(LKey::agentSumPreview, summary->previewLabel),
        row(LKey::agentNeedsPhrase, hstack({needsField, phraseResetButton}, 6)),
        row(LKey::agentAnswerCard, cardSwitch),
        row(LKey::agentAutoClose, autoClosePopup),
        row(LKey::agentCardText, hstack({fontPopup, sizePopup, linePopup}, 6)),
        row(LKey::agentCardTheme, hstack({themePopup, opacitySlider}, 6)),
        row(LKey::agentCardReply, replySwitch),
        row(LKey::agentCardReplyWait, replyWaitPopup),
        row(LKey::agentCardHoverListen, hoverSwitch),
        row(LKey::agentQuickReply, quickSwitch),
        row(LKey::agentTerminalOpensCard, terminalSwitch),
        row(LKey::agentScrapRemember, hstack({scrapClearButton, scrapSwitch}, 6)),
        row(LKey::agentVoicePermission, permSwitch),
        row(LKey::agentPermTimeout, timeoutPopup),
    });
}

void AgentSettingsPane::reload() {
    if (!enableSwitch) return;  // not built
    using namespace AgentSettingsModel;
    using SettingsControlFactory::selectQuietly;
    // One copy serves the controls set in this function, so they show the same record even though
    // the code below calls into other objects.
    const AgentSettings s = bridge.settings();

    enableSwitch->setChecked(s.enabled);
    announceSwitch->setChecked(s.announce);
    permSwitch->setChecked(s.voicePermission);
    codexSwitch->setChecked(s.codexEnabled);
    cardSwitch->setChecked(s.answerCard);
    replySwitch->setChecked(s.cardReply);
    hoverSwitch->setChecked(s.cardHoverListen);
    quickSwitch->setChecked(s.quickReply);
    terminalSwitch->setChecked(s.terminalOpensCard);
    scrapSwitch->setChecked(s.scrapRemember);

    selectQuietly(autoClosePopup, autoCloseIndex(s.answerCardAutoClose));
    selectQuietly(replyWaitPopup, replyWaitIndex(s.cardReplyWait));
    selectQuietly(timeoutPopup, timeoutIndex(s.permissionTimeout));

    const std::string folder = abbreviatingWithTilde(bridge.codexWorkdir());
    // Eliding in the middle keeps the start and the last folder of a long path readable; the
    // tooltip carries the path in full.
    folderLabel->setText(QFontMetrics(folderLabel->font()).elidedText(qs(folder), Qt::ElideMiddle, kFolderLabelWidth));
    folderLabel->setToolTip(qs(folder));

    const ClaudeLinkStatus status = link.status();
    // Asks only while the status is unknown, so a reload with a known status does not start
    // another query. This pass still uses the copy taken above, which leaves the connect button
    // visible but disabled.
    if (status.kind == ClaudeLinkStatus::Kind::unknown) link.refresh();
    link.onChange = [weak = std::weak_ptr<void>(lifetime), this] {
        if (weak.expired()) return;
        reload();
    };
    // The old text and visibility are noted before they are overwritten; the comparison near the
    // end uses them to decide whether the window needs a new height. isHidden gives the label's
    // own state even while the window is not on screen, which isVisible would not.
    const QString linkLine = statusLabel->text();
    const bool resultWasShown = !resultLabel->isHidden();
    statusLabel->setText(qs(status.text()));
    using LinkKind = ClaudeLinkStatus::Kind;
    // A new session and a running update count as linked, so they show the disconnect button;
    // during an update it is shown but disabled.
    const bool linked =
        status.kind == LinkKind::connected || status.kind == LinkKind::newSession || status.kind == LinkKind::updating;
    connectButton->setVisible(!linked);
    disconnectButton->setVisible(linked);
    connectButton->setEnabled(!busy && status.kind != LinkKind::unknown);
    disconnectButton->setEnabled(!busy && status.kind != LinkKind::updating);

    // Availability is nested: the card controls need the bridge and the answer card, and the reply
    // controls need card replies as well. With the bridge off and the card on, c is false and the
    // card rows go grey, but their stored values stay as they are.
    const bool e = s.enabled;
    const bool c = e && s.answerCard;
    for (QWidget* view : std::initializer_list<QWidget*>{announceSwitch, permSwitch, codexSwitch, cardSwitch}) {
        view->setEnabled(e);
    }
    for (QWidget* view : std::initializer_list<QWidget*>{terminalSwitch, scrapSwitch, scrapClearButton, autoClosePopup,
                                                          replySwitch, fontPopup, sizePopup, linePopup, themePopup,
                                                          opacitySlider}) {
        view->setEnabled(c);
    }
    // The reply switch itself is not in this group: it needs only c, since it is what unlocks
    // these three.
    for (QWidget* view : std::initializer_list<QWidget*>{replyWaitPopup, hoverSwitch, quickSwitch}) {
        view->setEnabled(c && s.cardReply);
    }
    timeoutPopup->setEnabled(e && s.voicePermission);

    selectQuietly(fontPopup, fontIndex(fontValues, s.answerCardStyle.fontFamily));
    selectQuietly(sizePopup, sizeIndex(s.answerCardStyle.fontSize));
    selectQuietly(linePopup, lineIndex(s.answerCardStyle.lineHeight));
    selectQuietly(themePopup, themeIndex(s.answerCardStyle.theme));
    {
        // Without the blocker, setValue would run styleChanged and could store the rounded
        // position over a finer value: a stored opacity that maps to 84.6 is shown at 85 and must
        // stay as stored.
        const QSignalBlocker quiet(opacitySlider);
        opacitySlider->setValue(static_cast<int>(std::lround(sliderValue(s.answerCardStyle.opacity))));
    }

    // An empty result is hidden so that the row has no blank line. Code that sets the text
    // therefore has to call reload to make it appear.
    resultLabel->setVisible(!resultLabel->text().isEmpty());
    // The second test is true when the visibility flipped: shown before and hidden now gives true
    // == true, while shown before and still shown gives false == true. The window is refitted only
    // on a real change.
    if (statusLabel->text() != linkLine || resultLabel->isHidden() == resultWasShown) {
        // The link row changed its size: lay it out now, then fit the window to the pane.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        controller.refitWindowHeight(true);
    }

    reloadVoices();
    // reloadVoices sets the buttons but not whether the menu is enabled, so that is done here.
    voicePopup->setEnabled(e && s.announce);
    reloadPhrases();
    summary->reload();
}

// Starts from the stored record and overwrites just the sender's field. Reading the other controls
// as well would replace a stored value that a menu can only show by its fallback item.
void AgentSettingsPane::changed(const QObject* sender) {
    using namespace AgentSettingsModel;
    AgentSettings s = bridge.settings();
    const AgentSettings before = s;
    const std::pair<SettingsSwitch*, bool*> switches[] = {
        {enableSwitch, &s.enabled},          {announceSwitch, &s.announce},        {permSwitch, &s.voicePermission},
        {codexSwitch, &s.codexEnabled},      {cardSwitch, &s.answerCard},          {replySwitch, &s.cardReply},
        {hoverSwitch, &s.cardHoverListen},   {quickSwitch, &s.quickReply},         {terminalSwitch, &s.terminalOpensCard},
        {scrapSwitch, &s.scrapRemember},
    };
    for (const auto& [view, field] : switches) {
        if (sender == view) *field = view->isChecked();
    }
    // A menu that showed a stored value through its fallback item writes only when it is the
    // one the user picked from; a position outside its table keeps the stored value.
    if (sender == autoClosePopup) s.answerCardAutoClose = autoCloseAt(autoClosePopup->currentIndex()).value_or(s.answerCardAutoClose);
    if (sender == replyWaitPopup) s.cardReplyWait = replyWaitAt(replyWaitPopup->currentIndex()).value_or(s.cardReplyWait);
    if (sender == timeoutPopup) s.permissionTimeout = timeoutAt(timeoutPopup->currentIndex()).value_or(s.permissionTimeout);
    // An unchanged record is not applied again, but reload still runs: it puts a menu back to its
    // stored value and updates which controls are enabled.
    if (s != before) bridge.apply(s);
    reload();
}

void AgentSettingsPane::styleChanged(const QObject* sender) {
    using namespace AgentSettingsModel;
    AgentSettings s = bridge.settings();
    AnswerCardStyle style = s.answerCardStyle;
    // When the table has no value for the position, value_or keeps the stored one; the three menus
    // below work the same way.
    if (sender == fontPopup) style.fontFamily = fontAt(fontValues, fontPopup->currentIndex()).value_or(style.fontFamily);
    if (sender == sizePopup) style.fontSize = sizeAt(sizePopup->currentIndex()).value_or(style.fontSize);
    if (sender == linePopup) style.lineHeight = lineAt(linePopup->currentIndex()).value_or(style.lineHeight);
    if (sender == themePopup) style.theme = themeAt(themePopup->currentIndex()).value_or(style.theme);
    // The slider is read only when it is the sender, so picking a font does not round an opacity
    // that falls between two slider positions.
    if (sender == opacitySlider) style.opacity = opacityFromSlider(opacitySlider->value());
    // Picking the current item again ends here, without a write or a restyle.
    if (style == s.answerCardStyle) return;
    s.answerCardStyle = style;
    // Stored before the restyle, because applyCardStyle is given no style and so depends on what
    // has been stored by then. No reload follows, as no other control depends on the look.
    bridge.apply(s);
    if (services.applyCardStyle) services.applyCardStyle();
}

void AgentSettingsPane::clearScraps() {
    services.clearScraps();
    logLine("스크랩 모두 지우기");
}

void AgentSettingsPane::chooseFolder() {
    const std::optional<std::string> chosen = services.chooseFolder(bridge.codexWorkdir());
    // An empty path is treated like a cancel, so the stored folder is not replaced by nothing.
    if (!chosen || chosen->empty()) return;
    // The copy is taken after the panel closes. Events run while it is open, and a copy taken
    // earlier could undo a change made in the meantime.
    AgentSettings s = bridge.settings();
    s.codexWorkdir = *chosen;
    bridge.apply(s);
    reload();
}

// Sets text and colour but not visibility; the caller follows with reload, which shows the label.
void AgentSettingsPane::showResult(const std::string& text, bool failed) {
    resultLabel->setText(qs(text));
    if (failed) {
        resultLabel->setStyleSheet(kOrange);
        return;
    }
    resultLabel->setStyleSheet(QString());
    SettingsTheme::useSecondaryLabelColor(resultLabel);
}

// Runs the work off the main queue and finishes on it. The work must not touch the pane or its
// widgets; a returned error means failure and nullopt means success.
void AgentSettingsPane::runInBackground(std::string label, std::function<std::optional<InstallError>()> work) {
    if (busy) return;
    // Set before reload, which reads it to disable both link buttons. The old result is cleared
    // first, so reload also hides it.
    busy = true;
    resultLabel->clear();
    reload();
    DispatchQueue::global(QoS::userInitiated).async([weak = std::weak_ptr<void>(lifetime), this,
                                                     label = std::move(label), work = std::move(work)] {
        // Stays empty on success, so the reload at the end hides the result label again.
        std::string message;
        if (const std::optional<InstallError> failure = work()) {
            const std::string description = failure->errorDescription();
            message = UIStrings::t(LKey::agentConnectFailFmt, description);
            logLine(label + " 실패: " + description);
        } else {
            logLine(label + " 완료");
        }
        DispatchQueue::main().async([weak, this, message] {
            // The token is tested here on the main queue, where the pane lives and is destroyed,
            // so the pane cannot vanish between the test and the lines below.
            if (weak.expired()) return;
            // Cleared before reload, or the link buttons would stay disabled after the work has
            // ended.
            busy = false;
            link.refresh();
            resultLabel->setText(qs(message));  // the colour stays
            reload();
        });
    });
}

// The function is copied into the background work, so the work does not reach into the pane's
// services while it runs.
void AgentSettingsPane::disconnect() { runInBackground("Claude Code 플러그인 해제", services.disconnect); }

// Shares the busy flag with the removal, so neither can start during the other. The link does its
// own waiting and reports through the callback, so runInBackground is not needed.
void AgentSettingsPane::connect() {
    if (busy) return;
    busy = true;
    resultLabel->clear();
    reload();
    link.connect(true, [weak = std::weak_ptr<void>(lifetime), this](std::optional<std::string> error) {
        if (weak.expired()) return;
        busy = false;
        if (error) showResult(UIStrings::t(LKey::agentConnectFailFmt, *error), true);
        else showResult(UIStrings::t(LKey::agentConnectDone), false);
        reload();
    });
}

void AgentSettingsPane::reloadPhrases() {
    const AgentSettings s = bridge.settings();
    // Text being edited stays until editing ends.
    controller.fillEditable(needsField, s.needsInputTemplate, !needsField->hasFocus());
    // The phrase matters only when the bridge is on and notices are spoken, so the field and its
    // reset button need both.
    const bool speaks = s.enabled && s.announce;
    needsField->setEnabled(speaks);
    phraseResetButton->setEnabled(speaks);
}

void AgentSettingsPane::phraseChanged() {
    // Trimming comes before the comparison: adding spaces around the stored phrase writes nothing,
    // and a field of spaces counts as empty.
    const std::string text = QString(needsField->text()).trimmed().toStdString();
    AgentSettings s = bridge.settings();
    if (text == s.needsInputTemplate) return;
    s.needsInputTemplate = text;
    bridge.apply(s);
}

void AgentSettingsPane::resetPhrases() {
    needsField->clear();
    // Clearing the field in code does not end an edit, so the commit has to be called by hand.
    phraseChanged();
    // Follows the commit, so that the text the controller takes as its baseline is the emptied
    // field and not the old phrase.
    controller.noteFieldBaseline(needsField);
}

// Reads the summary settings at call time, so a preview follows the latest stored style.
std::string AgentSettingsPane::previewSentence() const {
    return VoiceSummary::doneLine("[voice] " + UIStrings::t(LKey::agentVoiceSample), "Velmora",
                                  bridge.settings().voiceSummary);
}

}  // namespace qor
