/*
 * Turns the app's state into what the status item and its menu show. Callers change one piece of
 * state (last status, active warnings, a flash, a take failure) and then call renderStatus, which
 * recomputes the display through applyStatus instead of patching it. One state wins the icon and
 * the status line at a time, by the order of the branches in applyStatus. Short command flashes
 * share a generation counter, so a delayed revert acts only if nothing newer replaced its flash.
 * The ear animation and the update badge share the button's image, with earTimer telling which of
 * them owns it.
 */
#include "app/app_delegate.h"

#include "output/command.h"
#include "output/command_feedback.h"
#include "output/excluded_app_gate.h"
#include "output/frontmost_app.h"
#include "platform/desktop/accessibility.h"
#include "platform/desktop/desktop.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/dispatch/repeating_timer.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "ui/menu.h"
#include "ui/status_item.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace qor {

namespace {

// Fixed names for the log lines in setWarning; the text shown to the user comes from warningLabel.
const char* warningCaseName(MicWarning warning) {
    switch (warning) {
        case MicWarning::accessibility: return "accessibility";
        case MicWarning::micPermission: return "micPermission";
        case MicWarning::silence: return "silence";
        case MicWarning::audioFailure: return "audioFailure";
        case MicWarning::pinnedFallback: return "pinnedFallback";
    }
    return "unknown";
}

const QColor kSystemRed(0xFF, 0x3B, 0x30);
const QColor kSystemBlue(0x00, 0x7A, 0xFF);
constexpr double kBadgeSize = 8.0;
constexpr double kBadgeX = 7.0;

}  // namespace

// State is settled before the single renderStatus at the end, because applyStatus reads
// lastStatus, the flash, the progress and the failure together.
void AppDelegate::updateStatus(AppStatus status) {
    lastStatus = status;
    // Loading and listening cut short a flash, which would otherwise cover them. Raising flashGen
    // makes the flash's pending delayed revert a no-op. Other statuses leave a running flash to
    // finish.
    if (status == AppStatus::loading || status == AppStatus::listening) {
        commandFlashEmoji.reset();
        flashIsPreview = false;
        ++flashGen;
    }
    // A percentage belongs to one loading phase; dropped here, it cannot reappear when a later
    // load begins before reporting progress.
    if (status != AppStatus::loading) loadProgressPct.reset();
    if (status == AppStatus::listening) takeFailure.reset();  // a new take: the old failure is past
    // A take starts while the desktop's dialog was refused (at the start, or for a take before):
    // the desktop asks again, so the take can be typed once the user allows it.
    if (status == AppStatus::listening && typingIsAllowedInADialog() &&
        (activeWarnings.count(MicWarning::accessibility) || !platform::Desktop::current().accessibility().isProcessTrusted()))
        askToAllowTypingAgain("받아쓰기 시작");
    // Starting is harmless when the animation already runs, and stopping when it does not, so a
    // repeated status needs no check here.
    if (status == AppStatus::listening) startEarAnimation();
    else stopEarAnimation();
    renderStatus();
}

void AppDelegate::renderStatus() {
    if (!statusButton) return;
    applyStatus();
    statusButton->menuDidChange();  // an open menu's status line follows at once
}

// Each branch that settles the display returns, so their order is the priority: warning, engine
// problem, failed take, load percentage, flash, excluded application, active session, plain
// status. Dereferences statusButton unchecked; renderStatus makes sure it exists first.
void AppDelegate::applyStatus() {
    ui::StatusItem& button = *statusButton;
    // Every path but the excluded-application one shows the same tooltip: the agent's waiting
    // hint while it waits, none otherwise.
    const std::optional<std::string> baseToolTip =
        agentWaiting ? std::optional(UIStrings::t(LKey::agentWaitingTooltip)) : std::nullopt;
    // Title, enabled state and action are written together, so a line that was clickable for a
    // warning loses its handler when the next state is not clickable.
    auto setLine = [this](const std::string& text, bool enabled, bool clickable) {
        if (!statusLine) return;
        statusLine->title = text;
        statusLine->enabled = enabled;
        statusLine->action = clickable ? ui::MenuAction([this](const ui::MenuClick&) { warningClicked(); }) : nullptr;
    };

    // No engine can transcribe: every take would fail, so the menu says so (and why) instead
    // of looking ready, also while a microphone warning holds the status line.
    const std::optional<std::string> problem = core.engineProblem();
    const auto warning = highestWarning();
    // The separate engine line is hidden exactly when the branches below will put the same problem
    // on the status line: no warning, and idle. While listening, for instance, the status line
    // says something else and the separate line stays visible.
    applyEngineProblem(problem, /*statusLineSaysIt=*/!warning && lastStatus == AppStatus::idle);
    if (warning) {
        button.setTitle("⚠️");
        button.setToolTip(baseToolTip);
        // An audio failure has no settings page to open in warningClicked, so its line is shown
        // disabled.
        const bool clickable = *warning != MicWarning::audioFailure;
        setLine(warningLabel(*warning), clickable, clickable);
        return;
    }
    if (lastStatus == AppStatus::idle) {
        if (problem) {
            button.setTitle("⚠️");
            button.setToolTip(baseToolTip);
            setLine(UIStrings::t(LKey::statusEngineNotReadyFmt, *problem), false, false);
            return;
        }
    }
    // takeFailure may be set while another status is current; it surfaces once the status is idle
    // and stays until the next take starts listening.
    if (lastStatus == AppStatus::idle && takeFailure) {
        button.setTitle("⚠️");
        button.setToolTip(baseToolTip);
        setLine(UIStrings::t(LKey::statusTakeFailedFmt, *takeFailure), false, false);
        return;
    }
    if (lastStatus == AppStatus::loading && loadProgressPct) {
        button.setTitle("⏳");
        button.setToolTip(baseToolTip);
        setLine(UIStrings::t(LKey::statusLoadingPctFmt, *loadProgressPct), false, false);
        return;
    }
    if (commandFlashEmoji) {
        button.setTitle(*commandFlashEmoji);
        button.setToolTip(baseToolTip);
        setLine(AppStatuses::label(lastStatus), false, false);
        return;
    }
    if (isExcludedAppFrontmost()) {
        const std::string paused = UIStrings::t(LKey::excludedPaused);
        button.setTitle("⏸");
        button.setToolTip(paused);
        setLine(paused, false, false);
        return;
    }
    button.setToolTip(baseToolTip);
    // The session icon replaces only the idle look; in any other status the ordinary icon and
    // label apply.
    if (callwordSessionActive && lastStatus == AppStatus::idle) {
        button.setTitle("🟢");
        setLine(UIStrings::t(LKey::statusSessionActive), false, false);
        return;
    }
    // The title is left empty when the image already tells the state: the logo while idle, the
    // moving ear while listening. Without animation frames, listening falls back to the text icon.
    const bool logoMeansReady = button.hasImage() && lastStatus == AppStatus::idle;
    const bool animationMeansListening = !earFrames.empty() && lastStatus == AppStatus::listening;
    button.setTitle(logoMeansReady || animationMeansListening ? std::string() : std::string(AppStatuses::icon(lastStatus)));
    setLine(AppStatuses::label(lastStatus), false, false);
}

void AppDelegate::showTakeFailed(const std::string& cause) {
    takeFailure = cause;
    renderStatus();
    postNotice("take-failed", UIStrings::t(LKey::takeFailedTitle), cause);
}

// The two targets follow different rules: the line in the main menu yields to the status line,
// while the one in the engine menu shows whenever there is a problem. The separator is touched
// only under the check for engineMenuProblem, so the two must be created together.
void AppDelegate::applyEngineProblem(const std::optional<std::string>& problem, bool statusLineSaysIt) {
    const std::string text = problem ? UIStrings::t(LKey::statusEngineNotReadyFmt, *problem) : std::string();
    if (engineProblemLine) {
        engineProblemLine->title = text;
        engineProblemLine->hidden = !problem || statusLineSaysIt;
    }
    if (engineMenuProblem) {
        engineMenuProblem->title = text;
        engineMenuProblem->hidden = !problem;
        engineMenuProblemSeparator->hidden = !problem;
    }
}

bool AppDelegate::isExcludedAppFrontmost() const {
    return ExcludedAppGate::isDictationBlocked(FrontmostApp::shared().bundleID(), core.settings().excludedApps);
}

void AppDelegate::setWarning(MicWarning warning, bool active) {
    if (active) {
        // insert().second is true only for a warning not yet in the set, so the automatic action
        // runs on the first activation. Clearing the warning below leaves this entry in place, and
        // a later activation does not repeat the action.
        if (autoHandledWarnings.insert(warning).second) performAutoAction(warning);
        activeWarnings.insert(warning);
        logLine(std::string("경고 표시: ") + warningCaseName(warning));
    } else if (activeWarnings.erase(warning) > 0) {
        logLine(std::string("경고 해제: ") + warningCaseName(warning));
    }
    renderStatus();
}

// The order of warningPriority decides, not the order in which warnings arrived. A warning left
// out of that list would be stored as active but never displayed.
std::optional<MicWarning> AppDelegate::highestWarning() const {
    for (const MicWarning warning : warningPriority) {
        if (activeWarnings.count(warning)) return warning;
    }
    return std::nullopt;
}

std::string AppDelegate::warningLabel(MicWarning warning) const {
    switch (warning) {
        case MicWarning::micPermission: return UIStrings::t(LKey::warnMicPermission);
        case MicWarning::accessibility:
            return UIStrings::t(typingIsAllowedInADialog() ? LKey::warnTypingConsent : LKey::warnAccessibility);
        case MicWarning::audioFailure: return UIStrings::t(LKey::warnAudioFailure);
        case MicWarning::silence: return UIStrings::t(LKey::warnSilence);
        case MicWarning::pinnedFallback: return UIStrings::t(LKey::warnPinnedFallbackFmt, core.fallbackDeviceName());
    }
    return {};
}

// Looks the warning up again at click time, since the one drawn in an open menu may have cleared
// or been outranked.
void AppDelegate::warningClicked() {
    const auto warning = highestWarning();
    if (!warning) return;
    switch (*warning) {
        case MicWarning::micPermission: openMicrophoneSettings(); return;
        case MicWarning::accessibility:
            if (typingIsAllowedInADialog()) askToAllowTypingAgain("메뉴");
            else openAccessibilitySettings();
            return;
        case MicWarning::silence:
        case MicWarning::pinnedFallback: openSoundInputSettings(); return;
        case MicWarning::audioFailure: return;
    }
}

void AppDelegate::updateEngineChecks(EngineType engine) {
    for (auto& [type, item] : engineItems) item->checked = type == engine;
    if (settingsWindowController) settingsWindowController->reloadInputModeControl();
}

// A timed flash reverts by itself; an untimed one is a preview that stays until
// revertPreviewFlash, another flash or a loading or listening status removes it.
void AppDelegate::startFlash(std::string glyph, bool timed) {
    commandFlashEmoji = std::move(glyph);
    flashIsPreview = !timed;
    // The delayed revert remembers its own number. If flash 5 is followed by flash 6, the timer of
    // 5 finds 6 in flashGen and leaves the newer glyph to its own timer.
    const std::uint64_t generation = ++flashGen;
    renderStatus();
    if (!timed) return;
    afterDelay(kCommandFlashDuration, [this, generation] {
        if (flashGen != generation) return;  // a newer flash, preview, revert or status won
        commandFlashEmoji.reset();
        flashIsPreview = false;
        renderStatus();
    });
}

void AppDelegate::showFlashText(const std::string& text) {
    logLine("명령 피드백: " + text);
    CommandFeedback::notify(text);
}

void AppDelegate::flashCommand(const Command& command) {
    const std::string glyph = CommandFeedback::emoji(command);
    startFlash(glyph, true);
    showFlashText(glyph + " " + CommandFeedback::displayName(command));
}

void AppDelegate::flashCommandFailed(const Command& command) {
    startFlash("⚠️", true);
    showFlashText("⚠️ " + UIStrings::t(LKey::cmdFailedFmt, CommandFeedback::displayName(command)));
}

void AppDelegate::flashUnrecognized() { startFlash("❓", true); }

void AppDelegate::flashDictAdd(UserDictionary::VoiceEntryCheck check, const std::string& from, const std::string& to) {
    using Check = UserDictionary::VoiceEntryCheck;
    switch (check) {
        case Check::ok:
            startFlash("📖", true);
            showFlashText(UIStrings::t(LKey::dictVoiceAddedFmt, from, to));
            return;
        case Check::tooShort:
            startFlash("⚠️", true);
            showFlashText(UIStrings::t(LKey::dictVoiceTooShort));
            return;
        case Check::tooLong:
            startFlash("⚠️", true);
            showFlashText(UIStrings::t(LKey::dictVoiceTooLong));
            return;
        case Check::emptyTo:
            startFlash("⚠️", true);
            showFlashText(UIStrings::t(LKey::dictVoiceEmptyTo));
            return;
    }
}

// Shows the glyph alone, with no log line or notification, because the command has not run yet.
void AppDelegate::previewCommandFlash(const Command& command) {
    startFlash(CommandFeedback::emoji(command), false);
}

void AppDelegate::revertPreviewFlash() {
    // If a timed flash has replaced the preview, flashIsPreview is false and that flash is left to
    // run out.
    if (!flashIsPreview) return;
    commandFlashEmoji.reset();
    flashIsPreview = false;
    ++flashGen;
    renderStatus();
}

// No rank hides the badge, a negative one gives a red ×, zero a blue dash, and a positive one its
// number in blue.
void AppDelegate::setMicRankBadge(std::optional<int> rank) {
    if (!statusButton) return;
    std::optional<std::string> glyph;
    if (rank) {
        if (*rank < 0) glyph = "×";
        else if (*rank == 0) glyph = "–";
        else glyph = std::to_string(*rank);
    }
    if (!micRankLabel) {
        // Both values mean the bottom edge: 0 where y grows upward, the button height less the
        // badge size where it grows downward.
        const double y = statusButton->isFlipped() ? ui::StatusItem::kButtonHeight - kBadgeSize : 0.0;
        micRankLabel = &statusButton->addSubview(QRectF(kBadgeX, y, kBadgeSize, kBadgeSize));
    }
    micRankLabel->image = glyph ? rankBadgeImage(*glyph, kBadgeSize) : QImage();
    micRankLabel->hidden = !glyph;
    statusButton->setNeedsDisplay();
}

QImage AppDelegate::rankBadgeImage(const std::string& glyph, double size) {
    constexpr double scale = 4.0;  // the badge is tiny; draw it sharp
    // The bitmap is in pixels: size 8 at scale 4 gives 32 x 32. With the device pixel ratio set,
    // the drawing below still works in points from 0 to 8.
    QImage image(static_cast<int>(size * scale), static_cast<int>(size * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyph == "×" ? kSystemRed : kSystemBlue);
    painter.drawEllipse(QRectF(0, 0, size, size));
    QFont font(QStringLiteral("monospace"));
    font.setPointSizeF(size * 0.8);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString text = QString::fromStdString(glyph);
    const QFontMetricsF metrics(font);
    // The rectangle is relative to the text's baseline origin, so top() is negative for ink above
    // it. With size 8, ink 5 high and top -5, y becomes 1.5 + 5 = 6.5, which is the baseline
    // drawText expects.
    const QRectF bounds = metrics.tightBoundingRect(text);
    // Centred on the glyph's own ink, so digits and the dash sit in the middle of the dot.
    const QPointF origin((size - bounds.width()) / 2 - bounds.left(), (size - bounds.height()) / 2 - bounds.top());
    painter.drawText(origin, text);
    return image;
}

QImage AppDelegate::makeBadgedLogo(const QImage& logo) {
    const double ratio = logo.devicePixelRatio();
    QImage badged(logo.size(), QImage::Format_ARGB32_Premultiplied);
    badged.setDevicePixelRatio(ratio);
    badged.fill(Qt::transparent);
    QPainter painter(&badged);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), logo);
    // Width in points, as the painter measures: 44 pixels at ratio 2 give 22, so the dot starts at
    // x = 16.
    const double width = logo.width() / ratio;
    // The 6 x 6 dot sits in the top-right corner; a 1-point white ring around it.
    const QRectF dot(width - 6, 0, 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white disc goes down first and the red one over it, leaving the ring.
    painter.drawEllipse(dot.adjusted(-1, -1, 1, 1));
    painter.setBrush(kSystemRed);
    painter.drawEllipse(dot);
    return badged;
}

void AppDelegate::startEarAnimation() {
    if (earTimer || earFrames.empty()) return;
    earIndex = 0;
    earTimer = std::make_unique<platform::RepeatingTimer>(platform::DispatchQueue::main(), kEarFrameIntervalSec,
                                                          weakly([this] {
                                                              // Advances before drawing, so with three frames the
                                                              // ticks show 1, 2, 0, 1. The modulo relies on
                                                              // earFrames being non-empty, checked before the
                                                              // timer starts.
                                                              earIndex = (earIndex + 1) % earFrames.size();
                                                              if (statusButton) statusButton->setImage(earFrames[earIndex]);
                                                          }));
}

void AppDelegate::stopEarAnimation() {
    if (!earTimer) return;
    earTimer.reset();
    earIndex = 0;
    if (!statusButton || baseLogo.isNull()) return;
    // The update badge may have changed while the animation held the image, so the logo is chosen
    // from updateBadgeVisible now.
    statusButton->setImage(updateBadgeVisible && !badgedLogo.isNull() ? badgedLogo : baseLogo);
}

}  // namespace qor
