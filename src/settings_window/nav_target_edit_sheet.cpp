/*
 * Shows a window-modal form for one navigation target and turns its fields back into a target when
 * the user saves. Saving and cancelling both end in `finish`, which hands over a result or
 * nothing; a refused entry returns before that and leaves the form open. Capture runs beside them:
 * a button starts delayed blocks on the main queue, and the last one fills the same widgets that
 * `saveClicked` reads later. Those widgets hold the whole draft, so `present` has to run before
 * any of the handlers.
 */
#include "settings_window/nav_target_edit_sheet.h"

#include "audio/sound_output.h"
#include "output/actions/nav_actions.h"
#include "output/excluded_apps_catalog.h"
#include "output/nav_edit_model.h"
#include "output/nav_registry.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/app_constants.h"
#include "settings/ui_strings.h"
#include "settings_window/qt_support.h"
#include "settings_window/settings_theme.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace qor {

namespace {

constexpr int kContentWidth = 480;
constexpr int kContentHeight = 340;
constexpr int kFieldWidth = 260;
constexpr int kPopupWidth = 264;
constexpr int kEdgeInset = 20;
constexpr int kGridSpacing = 10;
constexpr int kButtonGap = 18;
constexpr double kTickSec = 1.0;

QLabel* gridLabel(LKey key) {
    auto* label = new QLabel(uiText(key));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

/// The sheet window: Escape and the window's own close request cancel through the sheet, so
/// the completion runs exactly once however the sheet ends.
class SheetDialog final : public QDialog {
public:
    explicit SheetDialog(QWidget* parent) : QDialog(parent) {}
    std::function<void()> onCancel;

    // The base `reject` is not called, so the dialog does not close by itself: `onCancel` leads to
    // `finish`, which hides the window. With `onCancel` empty, Escape does nothing.
    void reject() override {
        // A copy: cancelling may destroy the sheet, which clears `onCancel`.
        const std::function<void()> cancel = onCancel;
        if (cancel) cancel();
    }
};

}  // namespace

// Members initialise in the order the header declares them, so `originalName` is copied out of
// `target` before `existing` moves it away. Swapping those two declarations would read a
// moved-from name.
NavTargetEditSheet::NavTargetEditSheet(std::optional<NavTarget> target, Completion done)
    : originalName(target ? std::optional<std::string>(target->name) : std::nullopt),
      existing(std::move(target)),
      completion(std::move(done)),
      lifetime(std::make_shared<int>(0)) {}

NavTargetEditSheet::~NavTargetEditSheet() {
    // From here a tick that is already queued fails its `lock` and returns before it touches this
    // object.
    lifetime.reset();
    if (timer) timer->cancel();
    // Null when `present` never ran or when the parent has already deleted its child window. The
    // cast holds because `buildWindow` stores nothing but a `SheetDialog` here.
    if (auto* dialog = static_cast<SheetDialog*>(sheetWindow.data())) {
        dialog->onCancel = nullptr;
        // Its controls' actions name this sheet: none may run before the window is deleted.
        for (QWidget* control : dialog->findChildren<QWidget*>()) control->blockSignals(true);
        dialog->hide();
        dialog->deleteLater();
    }
}

// The count constructor keeps the leading NUL; a plain literal starting with `\0` would end there
// and give an empty string. The result is 11 bytes, 1 + 10, and survives the trip through
// `QString` because both conversions go by length.
std::string NavTargetEditSheet::manualSentinel() { return std::string(1, '\0') + "__manual__"; }

void NavTargetEditSheet::present(QWidget* parent) {
    // A second call does nothing while the window object exists, even after it has been hidden.
    if (sheetWindow) return;
    buildWindow(parent);
    // `open` returns at once instead of running a nested event loop; the outcome arrives later
    // through `completion`.
    sheetWindow->open();
    name->setFocus();
}

void NavTargetEditSheet::buildWindow(QWidget* parent) {
    auto* dialog = new SheetDialog(parent);
    sheetWindow = dialog;
    // Titled only: no close, minimise or resize controls.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(uiText(existing ? LKey::navEditTitle : LKey::navAddTitle));
    dialog->onCancel = [this] { cancelClicked(); };
    // A sheet is a window of its own: it takes the settings window's appearance.
    SettingsTheme::setAppearance(dialog, parent ? std::optional(SettingsTheme::effectiveAppearance(parent)) : std::nullopt);

    // The widgets start without a parent. The dialog takes ownership of them when their layouts
    // are attached to the dialog's own layout further down.
    name = new QLineEdit;
    kind = new QComboBox;
    for (const LKey key : {LKey::navKindApp, LKey::navKindWindow, LKey::navKindTab}) kind->addItem(uiText(key));
    app = new QComboBox;
    bundle = new QLineEdit;
    bundle->setPlaceholderText(uiText(LKey::navManualBundlePlaceholder));
    paramCaption = gridLabel(LKey::navFieldParamWindow);
    param = new QLineEdit;
    tmux = new QLineEdit;
    tmux->setPlaceholderText(uiText(LKey::navTmuxPlaceholder));
    for (QLineEdit* field : {name, bundle, param, tmux}) field->setFixedWidth(kFieldWidth);
    for (QComboBox* popup : {kind, app}) popup->setFixedWidth(kPopupWidth);
    capture = new QPushButton(uiText(LKey::navCapture));
    // Inside a dialog, push buttons are auto-default and would take over Return when focused.
    // Turning that off here and on Cancel leaves Return to Save.
    capture->setAutoDefault(false);
    status = new QLabel;
    status->setFont(SettingsTheme::systemFont(11));
    status->setWordWrap(true);
    status->setFixedWidth(kFieldWidth);
    SettingsTheme::useSecondaryLabelColor(status);

    // `activated` fires for the user's choices only, not for `setCurrentIndex`. Code that sets an
    // index itself therefore has to call `updateKindDependentUI` or `setManualVisible` afterwards.
    QObject::connect(kind, &QComboBox::activated, dialog, [this](int) { kindChanged(); });
    QObject::connect(app, &QComboBox::activated, dialog, [this](int) { appPopupChanged(); });
    QObject::connect(capture, &QPushButton::clicked, dialog, [this] { captureClicked(); });

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kGridSpacing);
    grid->setVerticalSpacing(kGridSpacing);
    const auto right = Qt::AlignLeft | Qt::AlignVCenter;
    grid->addWidget(gridLabel(LKey::navFieldName), 0, 0);
    grid->addWidget(name, 0, 1, right);
    grid->addWidget(gridLabel(LKey::navFieldKind), 1, 0);
    grid->addWidget(kind, 1, 1, right);
    grid->addWidget(gridLabel(LKey::navFieldApp), 2, 0);
    grid->addWidget(app, 2, 1, right);
    grid->addWidget(bundle, 3, 1, right);  // the bundle row: shown only for manual entry
    grid->addWidget(paramCaption, 4, 0);
    grid->addWidget(param, 4, 1, right);
    grid->addWidget(gridLabel(LKey::navFieldTmux), 5, 0);
    grid->addWidget(tmux, 5, 1, right);
    grid->addWidget(capture, 6, 1, right);
    grid->addWidget(status, 7, 1, right);

    cancel = new QPushButton(uiText(LKey::btnCancel));
    cancel->setAutoDefault(false);
    save = new QPushButton(uiText(LKey::btnSave));
    save->setDefault(true);  // Return saves; Escape reaches `reject`, which cancels
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { cancelClicked(); });
    QObject::connect(save, &QPushButton::clicked, dialog, [this] { saveClicked(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kGridSpacing);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto* gridRow = new QHBoxLayout;
    gridRow->addLayout(grid);
    gridRow->addStretch(1);  // the grid's trailing edge at most 20 inside
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(kEdgeInset, kEdgeInset, kEdgeInset, kEdgeInset);
    column->setSpacing(0);
    column->addLayout(gridRow);
    column->addSpacing(kButtonGap);
    column->addStretch(1);
    column->addLayout(buttons);
    // 480 × 340, grown only when the texts of a language need more room.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    dialog->setMinimumSize(kContentWidth, kContentHeight);
    dialog->resize(kContentWidth, kContentHeight);

    name->setText(QString::fromStdString(existing ? existing->name : std::string()));
    // The position in `kinds` is also the pop-up index: "itermTab" is found at offset 2 and
    // selects the third item. A new target or an unlisted kind gives `end` and falls back to index
    // 0.
    const auto* kindAt = existing ? std::find(kinds.begin(), kinds.end(), existing->kind) : kinds.end();
    kind->setCurrentIndex(kindAt == kinds.end() ? 0 : static_cast<int>(kindAt - kinds.begin()));
    buildAppMenu(existing ? existing->bundleID : std::string());
    param->setText(QString::fromStdString(existing ? existing->param : std::string()));
    tmux->setText(QString::fromStdString(existing && existing->tmuxWindow ? *existing->tmuxWindow : std::string()));
    // Comes after the kind index is set, because it reads that index to choose the caption and the
    // enabled fields.
    updateKindDependentUI();
}

// Puts `selecting` first, even when that application is not running, then the running ones, a
// separator and the manual-entry item. With `selecting` "a.b" while "a.b" and "c.d" run, the items
// are a.b, c.d, separator, manual. The display text is only a label; the bundle id travels as item
// data.
void NavTargetEditSheet::buildAppMenu(const std::string& selecting) {
    app->clear();
    std::set<std::string> listed;
    if (!selecting.empty()) {
        app->addItem(QString::fromStdString(ExcludedAppsCatalog::displayName(selecting)), QString::fromStdString(selecting));
        listed.insert(selecting);
    }
    for (const RunningAppInfo& running : ExcludedAppsCatalog::runningRegularApps()) {
        // `insert` reports false for an id already listed, so several processes with one id, or
        // the selected application itself, give a single item.
        if (running.bundleID.empty() || !listed.insert(running.bundleID).second) continue;
        app->addItem(QString::fromStdString(running.name), QString::fromStdString(running.bundleID));
    }
    app->insertSeparator(app->count());
    app->addItem(uiText(LKey::navManualBundle), QString::fromStdString(manualSentinel()));
    app->setCurrentIndex(0);
    const bool manual = app->currentData().toString().toStdString() == manualSentinel();
    setManualVisible(selecting.empty() && manual);
}

void NavTargetEditSheet::setManualVisible(bool visible) {
    if (!bundle) return;
    bundle->setVisible(visible);
}

// Asks for the row's own hidden flag. `isVisible` would also be false whenever the sheet window
// itself is not on screen.
bool NavTargetEditSheet::isManualEntryVisible() const { return bundle && !bundle->isHidden(); }

void NavTargetEditSheet::appPopupChanged() {
    setManualVisible(app->currentData().toString().toStdString() == manualSentinel());
}

// Typed ids are trimmed, listed ones are returned as stored. An empty result means that nothing
// was chosen or typed.
std::string NavTargetEditSheet::currentBundleID() const {
    if (!app || app->currentIndex() < 0) return {};
    const std::string chosen = app->currentData().toString().toStdString();
    if (chosen == manualSentinel()) return platform::Text::trim(bundle->text().toStdString());
    return chosen;
}

std::string NavTargetEditSheet::currentKind() const {
    // A pop-up with no selection reports -1, which the clamp turns into 0, so the kind is then
    // "app" and the array access stays in range.
    const int index = std::clamp(kind ? kind->currentIndex() : 0, 0, static_cast<int>(kinds.size()) - 1);
    return kinds[static_cast<std::size_t>(index)];
}

void NavTargetEditSheet::kindChanged() { updateKindDependentUI(); }

// "app" disables both fields, "windowTitle" enables only `param`, and "itermTab" enables both.
// `saveClicked` reads disabled fields too, so text left in them still reaches
// `NavEditModel::makeTarget`.
void NavTargetEditSheet::updateKindDependentUI() {
    const std::string current = currentKind();
    paramCaption->setText(uiText(current == "itermTab" ? LKey::navFieldParamTab : LKey::navFieldParamWindow));
    // Rows never hide with the kind, and disabled fields keep their text.
    param->setEnabled(current != "app");
    tmux->setEnabled(current == "itermTab");
}

void NavTargetEditSheet::saveClicked() {
    if (finished || !name) return;
    NavEditDraft draft;
    draft.name = name->text().toStdString();
    draft.kind = currentKind();
    draft.bundleID = currentBundleID();
    draft.param = param->text().toStdString();
    draft.tmuxWindow = tmux->text().toStdString();
    std::optional<NavTarget> target = NavEditModel::makeTarget(draft);
    // `originalName` goes along so that the registry can tell an edit of that target from a new
    // one; it is empty when adding.
    if (target && NavRegistry::shared().isNameTaken(target->name, originalName)) {
        status->setText(QString::fromStdString(UIStrings::t(LKey::navNameTakenFmt, target->name)));
        // Dropping the target sends a taken name through the same refusal as an incomplete draft.
        target.reset();
    }
    if (!target) {
        SoundOutput::playAlert();
        name->setFocus();
        return;
    }
    finish(Result{originalName, std::move(*target)});
}

void NavTargetEditSheet::cancelClicked() { finish(std::nullopt); }

void NavTargetEditSheet::finish(std::optional<Result> result) {
    if (finished) return;
    // Set before the completion runs, so a save or cancel triggered from inside it is ignored.
    finished = true;
    stopCountdown();
    if (sheetWindow) sheetWindow->hide();
    // Last: the owner may destroy the sheet from inside its completion.
    Completion done = std::move(completion);
    if (done) done(std::move(result));
}

void NavTargetEditSheet::captureClicked() {
    if (!capture) return;
    // Stays disabled until `performCapture`, so a second click cannot start another countdown.
    capture->setEnabled(false);
    countdown = static_cast<int>(kCaptureCountdownSec);
    status->setText(QString::fromStdString(UIStrings::t(LKey::navCaptureCountdownFmt, countdown)));
    stopCountdown();
    scheduleTick();
}

void NavTargetEditSheet::scheduleTick() {
    // The block holds `lifetime` weakly: a strong copy would keep the token alive and make the
    // check below pass for a destroyed sheet.
    timer = platform::DispatchQueue::main().asyncAfter(kTickSec, [this, alive = std::weak_ptr<void>(lifetime)] {
        if (!alive.lock()) return;  // the sheet is gone
        tick();
    });
}

// Starting from 3, the status shows 2 after one second and 1 after two; the third tick reaches 0
// and captures instead of scheduling again.
void NavTargetEditSheet::tick() {
    timer.reset();
    --countdown;
    if (countdown <= 0) {
        performCapture();
        return;
    }
    status->setText(QString::fromStdString(UIStrings::t(LKey::navCaptureCountdownFmt, countdown)));
    scheduleTick();
}

void NavTargetEditSheet::stopCountdown() {
    if (timer) timer->cancel();
    timer.reset();
}

void NavTargetEditSheet::performCapture() {
    // Enabled before the result is known, so the user can try again after a failed capture, which
    // leaves the fields as they were.
    capture->setEnabled(true);
    const std::optional<NavActions::CapturedWindow> captured = NavActions::captureFrontmostLive();
    // The settings window still in front means the user clicked nothing else.
    if (!captured || captured->bundleID == kBundleID) {
        status->setText(uiText(LKey::navCaptureFail));
        return;
    }
    const auto* kindAt = std::find(kinds.begin(), kinds.end(), captured->kind);
    // A captured kind that is not in `kinds` leaves the current choice alone.
    if (kindAt != kinds.end()) kind->setCurrentIndex(static_cast<int>(kindAt - kinds.begin()));
    // Rebuilt so that the captured application comes first and is selected, whether or not it was
    // listed before. The name and tmux fields keep what the user typed.
    buildAppMenu(captured->bundleID);
    param->setText(QString::fromStdString(captured->title));
    updateKindDependentUI();
    status->setText(uiText(LKey::navCaptureDone));
}

}  // namespace qor
