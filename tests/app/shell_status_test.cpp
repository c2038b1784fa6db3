/*
 * Drives the menu-bar shell and checks what the user would see of the dictation state: the status
 * item's title, image, tooltip and badges, the status line, the engine submenu, alerts and
 * notices. The first fixture feeds the delegate by hand, through its own methods and the callbacks
 * of a core whose fields the test sets. The second puts the same delegate over a real coordinator,
 * with a simulated keychain and, for cloud takes, a local HTTP server. In both, settings, links
 * and excluded applications have to be in place before the launch, and pump() and advance() then
 * carry queued events and timers forward. Several tests also write pictures for a person to look
 * at.
 */
#include "app/app_delegate.h"

#include "dictation/cloud_key_store.h"
#include "dictation/coordinator.h"
#include "dictation/local_http_server.h"
#include "output/command.h"
#include "output/command_feedback.h"
#include "platform/keychain/keychain.h"
#include "platform/keychain/simulated_keychain.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "shell_test_support.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "ui/alert.h"
#include "ui/menu.h"
#include "ui/menu_view.h"
#include "ui/png_render.h"
#include "ui/status_item.h"

#include <QMenu>
#include <QScreen>

#include "support/scoped_whisper_runtime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace qor {
namespace {

using testing::ShellTest;

// Fills in the category and action alone. The flash tests use it wherever they need some
// recognised command and do not care which glyph it gets.
Command appLaunch() {
    Command command;
    command.category = "app";
    command.action = "launch";
    return command;
}

/// The status display's inputs, set one by one before a render.
struct StatusSetup {
    // A row that names no other input renders this state by itself.
    AppStatus status = AppStatus::idle;
    // A fraction, so 0.42 stands for 42%. Nothing means that no progress callback is sent, which
    // is different from sending 0.
    std::optional<double> progress;
    // Raised in the order listed. One row lists the lower warning first, to show that rank decides
    // and not the order of arrival.
    std::vector<MicWarning> warnings;
    bool flash = false;
    // Has an effect only if the test has put the bundle on the excluded list beforehand.
    bool excludedFront = false;
    bool session = false;
    // The cause as the core would report it. It stands last so that rows about a working engine
    // can leave it out.
    std::optional<std::string> engineProblem{};
};

// Each test launches the delegate itself, because excluded applications and images have to be
// chosen before the launch.
class StatusDisplayTest : public ShellTest {
protected:
    // Replays a setup in a fixed order: the core's problem, the status, then whatever is laid over
    // the status. The flash has to follow updateStatus, since a change to listening drops a flash
    // that is already up.
    void apply(const StatusSetup& s) {
        // Assigned before the status changes, so that the render which follows finds the cause. It
        // is assigned even when empty, because the core outlives the delegate and would otherwise
        // keep the previous row's problem.
        core.problem = s.engineProblem;
        delegate->updateStatus(s.status);
        if (s.progress) core.callbacks.onLoadProgress(*s.progress, "");
        for (MicWarning w : s.warnings) delegate->setWarning(w, true);
        if (s.flash) delegate->flashUnrecognized();
        if (s.excludedFront) {
            // The rows that use this rely on the test having installed the bundle and listed it in
            // excludedApps.
            desktop.activateBundle("com.example.bank");
            pump();
        }
        // Sent for false as well, so each row ends with a definite session state.
        core.callbacks.onSessionState(s.session);
    }
    std::string title() const { return delegate->statusItem()->title(); }
    std::string line() const { return delegate->statusMenuItem()->title; }
};

// The cause of a broken engine must stay readable when something else holds the status line. With
// a permission warning and "No API key", the line shows the warning, the extra item shows the
// cause and the submenu repeats it in brackets. With the cause alone, the line itself says it, so
// the extra item hides while the submenu note stays.
TEST_F(StatusDisplayTest, EngineNotReadyStaysInSightBesideAHigherWarning) {
    struct Case {
        const char* name;
        StatusSetup setup;
        const char* line;
        bool extraLine;  // "Engine not ready" under the status line
        bool engineNote;  // and at the end of the engine submenu
    };
    const Case cases[] = {
        {"a microphone warning holds the status line", {AppStatus::idle, std::nullopt, {MicWarning::micPermission}, false, false, false, "No API key"},
         "⚠️ Mic permission needed", true, true},
        {"a disabled warning too", {AppStatus::idle, std::nullopt, {MicWarning::audioFailure}, false, false, false, "No API key"},
         "⚠️ Mic connection failed", true, true},
        {"alone it is the status line itself", {AppStatus::idle, std::nullopt, {}, false, false, false, "No API key"},
         "Engine not ready: No API key", false, true},
        {"during a take", {AppStatus::processing, std::nullopt, {}, false, false, false, "No API key"}, "Processing…", true, true},
        {"a warning with a working engine", {AppStatus::idle, std::nullopt, {MicWarning::silence}, false, false, false, std::nullopt},
         "⚠️ Mic silent — check input device", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh delegate for each row, so warnings raised by the row before do not linger.
        launch();
        apply(c.setup);
        EXPECT_EQ(line(), c.line);
        // The item exists in every state and is merely hidden, so a null pointer is a failure even
        // in the rows that expect no extra line.
        const ui::MenuItem* extra = delegate->engineProblemMenuItem();
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(!extra->hidden, c.extraLine);
        // It is there to be read: it stays disabled whether it is shown or hidden.
        EXPECT_FALSE(extra->enabled);
        if (c.extraLine) {
            EXPECT_EQ(extra->title, "Engine not ready: No API key");
        }
        // The note is looked for among the visible lines, so one that exists but is hidden would
        // not count.
        const std::vector<std::string> engineLines = delegate->engineSubmenu()->visibleLines();
        const bool noted = std::find(engineLines.begin(), engineLines.end(), "(Engine not ready: No API key)") != engineLines.end();
        EXPECT_EQ(noted, c.engineNote);
        // A new load forgets the cause until it fails again.
        core.problem.reset();
        // The row's warnings are still raised here. The item therefore hides because the cause was
        // dropped, not because the status line took it over.
        delegate->updateStatus(AppStatus::loading);
        EXPECT_TRUE(delegate->engineProblemMenuItem()->hidden);
        delegate.reset();
        hal.setDefaultInput(addMic("mic", "Desk Mic"));
    }
}

// Most rows with two inputs pin one pair in the order of precedence. A microphone warning beats
// load progress and a broken engine, a flash beats an excluded application, and an excluded
// application or a broken engine beats an open session. A load in progress hides the engine's old
// problem. When a rule is added or moved, the row for its pair belongs here.
TEST_F(StatusDisplayTest, TheFirstRuleThatAppliesWins) {
    struct Case {
        const char* name;
        StatusSetup setup;
        // The text beside the icon. It is empty when the image alone carries the state, as it does
        // for idle and listening.
        const char* title;
        const char* line;
        // Stands for two things that must agree: the line is enabled, and it has an action.
        bool lineEnabled;
        // Set in the two rows that end up paused. In the others the tooltip must be absent, not
        // merely empty.
        std::optional<std::string> toolTip;
    };
    // For the percentage, 0.005 is 0.5%, which rounds half away from zero to 1%; rounding half to
    // even would print 0%. In the row with both 0.3 and a warning, no percentage appears at all,
    // because the warning owns the line.
    const Case cases[] = {
        {"idle with a logo shows the logo alone", {AppStatus::idle, std::nullopt, {}, false, false, false}, "", "Idle", false, std::nullopt},
        {"processing", {AppStatus::processing, std::nullopt, {}, false, false, false}, "🧠", "Processing…", false, std::nullopt},
        {"listening with frames shows the animation alone", {AppStatus::listening, std::nullopt, {}, false, false, false}, "", "Listening…", false,
         std::nullopt},
        {"loading without a percentage", {AppStatus::loading, std::nullopt, {}, false, false, false}, "⏳", "Loading model…", false, std::nullopt},
        {"loading at 42%", {AppStatus::loading, 0.42, {}, false, false, false}, "⏳", "⏳ Loading model 42%…", false, std::nullopt},
        {"loading at 0.5% rounds half away from zero", {AppStatus::loading, 0.005, {}, false, false, false}, "⏳", "⏳ Loading model 1%…", false,
         std::nullopt},
        {"two warnings: the higher one", {AppStatus::idle, std::nullopt, {MicWarning::silence, MicWarning::micPermission}, false, false, false}, "⚠️",
         "⚠️ Mic permission needed", true, std::nullopt},
        {"audio failure is not clickable", {AppStatus::idle, std::nullopt, {MicWarning::audioFailure}, false, false, false}, "⚠️",
         "⚠️ Mic connection failed", false, std::nullopt},
        {"a warning beats the loading percentage", {AppStatus::loading, 0.3, {MicWarning::silence}, false, false, false}, "⚠️",
         "⚠️ Mic silent — check input device", true, std::nullopt},
        {"a flash shows its glyph and the status text", {AppStatus::processing, std::nullopt, {}, true, false, false}, "❓", "Processing…",
         false, std::nullopt},
        {"excluded application in front", {AppStatus::idle, std::nullopt, {}, false, true, false}, "⏸",
         "Dictation paused (excluded app)", false, std::string("Dictation paused (excluded app)")},
        {"excluded beats an open call-word session", {AppStatus::idle, std::nullopt, {}, false, true, true}, "⏸",
         "Dictation paused (excluded app)", false, std::string("Dictation paused (excluded app)")},
        {"a flash beats the excluded application", {AppStatus::idle, std::nullopt, {}, true, true, false}, "❓", "Idle", false,
         std::nullopt},
        {"call-word session while idle", {AppStatus::idle, std::nullopt, {}, false, false, true}, "🟢",
         "Input session active (call word)", false, std::nullopt},
        {"call-word session while processing", {AppStatus::processing, std::nullopt, {}, false, false, true}, "🧠",
         "Processing…", false, std::nullopt},
        {"a broken engine says so and why", {AppStatus::idle, std::nullopt, {}, false, false, false, "No API key"}, "⚠️",
         "Engine not ready: No API key", false, std::nullopt},
        {"a broken engine beats an open call-word session", {AppStatus::idle, std::nullopt, {}, false, false, true, "No API key"},
         "⚠️", "Engine not ready: No API key", false, std::nullopt},
        {"a microphone warning beats a broken engine", {AppStatus::idle, std::nullopt, {MicWarning::silence}, false, false, false,
         "No API key"}, "⚠️", "⚠️ Mic silent — check input device", true, std::nullopt},
        {"a new load shows the load", {AppStatus::loading, std::nullopt, {}, false, false, false, "No API key"}, "⏳",
         "Loading model…", false, std::nullopt},
    };
    // Shared by all rows. Only the bank is excluded, so the notes application serves as the
    // neutral one in front.
    core.current.excludedApps = {"com.example.bank"};
    desktop.installApplication("com.example.bank", "Bank");
    desktop.installApplication("com.example.notes", "Notes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the neutral application back in front before each launch. Otherwise the bank, left
        // in front by an excluded row, would make the next row paused: the idle call-word row
        // would show ⏸ instead of 🟢.
        desktop.activateBundle("com.example.notes");
        launch();
        apply(c.setup);
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(line(), c.line);
        EXPECT_EQ(delegate->statusMenuItem()->enabled, c.lineEnabled);
        // A line that looks clickable has to do something, and a disabled one must not keep a
        // handler from an earlier warning.
        EXPECT_EQ(static_cast<bool>(delegate->statusMenuItem()->action), c.lineEnabled);
        EXPECT_EQ(delegate->statusItem()->toolTip(), c.toolTip);
        delegate.reset();
        // Lets events left over from the destroyed delegate run out before the next row launches.
        pump();
    }
}

// The tooltip belongs to the paused state alone, yet other states replace that state while the
// excluded application is still in front. The bank therefore stays in front for the whole test,
// and each step lays another state over it.
TEST_F(StatusDisplayTest, TheExcludedTooltipIsClearedOnEveryOtherPath) {
    core.current.excludedApps = {"com.example.bank"};
    desktop.installApplication("com.example.bank", "Bank");
    launch();
    delegate->updateStatus(AppStatus::idle);
    desktop.activateBundle("com.example.bank");
    pump();
    // Without a tooltip to begin with, the checks that it is cleared would pass for nothing.
    ASSERT_TRUE(delegate->statusItem()->toolTip());
    delegate->flashUnrecognized();  // the flash path
    EXPECT_FALSE(delegate->statusItem()->toolTip());
    // Long enough for the flash to end. The render that follows finds the bank still in front and
    // has to put the tooltip back.
    advance(1.7);
    EXPECT_TRUE(delegate->statusItem()->toolTip());
    delegate->setWarning(MicWarning::silence, true);  // the warning path
    EXPECT_FALSE(delegate->statusItem()->toolTip());
    // Withdrawn again, so that the load below is not outranked by a warning.
    delegate->setWarning(MicWarning::silence, false);
    bridge.onWaitingChanged(true);  // the agent's hint survives renders that are not paused
    pump();
    delegate->updateStatus(AppStatus::loading);
    core.callbacks.onLoadProgress(0.5, "");
    // Two renders have passed since the hint was set, one for the status and one for the progress.
    // Clearing the paused text must not wipe a tooltip that has another source.
    EXPECT_EQ(delegate->statusItem()->toolTip(), std::optional<std::string>("Waiting for your spoken answer"));
}

// On one clock, the first flash starts at 0 s and the second at 1.0 s. At 1.8 s the first timer is
// past its 1.7 s, and the second glyph must still stand. At 2.65 s the second flash is 1.65 s old
// and still up; at 2.75 s it is 1.75 s old and gone.
TEST_F(StatusDisplayTest, ALaterFlashIsNotClearedByAnEarlierTimer) {
    launch();
    delegate->updateStatus(AppStatus::idle);
    delegate->flashCommand(appLaunch());
    const std::string firstGlyph = title();
    advance(1.0);
    delegate->flashUnrecognized();
    advance(0.8);  // the first flash's 1.7 s have passed
    EXPECT_EQ(title(), "❓");
    advance(0.85);
    EXPECT_EQ(title(), "❓");
    advance(0.1);
    // Back to idle with a logo, whose title is empty.
    EXPECT_EQ(title(), "");
    // Confirms that the first flash really appeared; otherwise there would have been no earlier
    // timer to test.
    EXPECT_FALSE(firstGlyph.empty());
}

// A preview has no timer of its own. It lasts until the command is reverted or the status moves
// on, and this test covers the listening and revert ways out.
TEST_F(StatusDisplayTest, APreviewStaysUntilRevertListeningOrLoading) {
    launch();
    delegate->updateStatus(AppStatus::processing);
    delegate->previewCommandFlash(appLaunch());
    const std::string glyph = title();
    // Well beyond the 1.7 s after which a timed flash would have gone.
    advance(5.0);
    EXPECT_EQ(title(), glyph);
    EXPECT_TRUE(delegate->isFlashPreview());
    delegate->updateStatus(AppStatus::listening);
    // Checks the stored glyph and not the title, because a listening title is empty anyway when
    // there are animation frames.
    EXPECT_FALSE(delegate->flashEmoji());
    delegate->updateStatus(AppStatus::processing);
    delegate->previewCommandFlash(appLaunch());
    delegate->revertPreviewFlash();
    // With the preview gone, the title falls back to the glyph of the status underneath, which is
    // still processing.
    EXPECT_EQ(title(), "🧠");
    // A revert without a preview changes nothing, not even a timed flash.
    delegate->flashUnrecognized();
    delegate->revertPreviewFlash();
    EXPECT_EQ(title(), "❓");
}

// Only the ok text quotes the two words, joined by an arrow. The refusals explain the reason and
// leave the words out, although the callback receives both each time.
TEST_F(StatusDisplayTest, DictionaryFeedbackHasItsOwnTextForEveryCheck) {
    struct Case {
        UserDictionary::VoiceEntryCheck check;
        const char* glyph;
        const char* text;
    };
    const Case cases[] = {
        {UserDictionary::VoiceEntryCheck::ok, "📖", "📖 웨이크 → 웨이크워드"},
        {UserDictionary::VoiceEntryCheck::tooShort, "⚠️", "⚠️ Too short to register (2+ characters)"},
        {UserDictionary::VoiceEntryCheck::tooLong, "⚠️", "⚠️ Too long to register"},
        {UserDictionary::VoiceEntryCheck::emptyTo, "⚠️", "⚠️ Nothing to replace it with — say the correct text too"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Opened anew for each row, so the exact comparison below sees this row's line and nothing
        // from the one before.
        testing::LogCapture log;
        // The rows follow each other without waiting for the flash to end, so each new glyph also
        // has to replace the last one.
        core.callbacks.onDictAddFeedback(c.check, "웨이크", "웨이크워드");
        EXPECT_EQ(title(), c.glyph);
        EXPECT_EQ(log.lines(), std::vector<std::string>({std::string("명령 피드백: ") + c.text}));
    }
}

// An ordinary command stays silent when it is recognised and flashes once its result is known, so
// the glyph can tell success from failure. A dictionary command flashes on recognition.
TEST_F(StatusDisplayTest, ACommandFlashesItsResultOnceItHasRun) {
    Command volume;
    volume.category = "volume";
    volume.action = "down";
    Command dictionary;
    dictionary.category = "dict";
    dictionary.action = "add";
    struct Case {
        const char* name;
        // The closures hold the commands above by reference, so those have to stay alive until the
        // loop is done.
        std::function<void()> event;
        std::optional<std::string> glyph;  // the title after the event; nothing: unchanged
        // The exact log output of the event. An empty list means that nothing at all may be
        // logged.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"recognised, not yet run", [&] { core.callbacks.onCommand(volume); }, std::nullopt, {}},
        {"ran and acted", [&] { core.callbacks.onCommandResult(volume, true); }, "🔉", {"명령 피드백: 🔉 Volume Down"}},
        {"ran and could not act", [&] { core.callbacks.onCommandResult(volume, false); }, "⚠️",
         {"명령 피드백: ⚠️ Volume Down did not work"}},
        {"a dictionary command flashes as recognised", [&] { core.callbacks.onCommand(dictionary); }, "📖",
         {"명령 피드백: " + CommandFeedback::emoji(dictionary) + " " + CommandFeedback::displayName(dictionary)}},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the event because the rows share one delegate: a row that expects no change
        // is compared with whatever title the previous row left.
        const std::string before = title();
        testing::LogCapture log;
        c.event();
        EXPECT_EQ(title(), c.glyph.value_or(before));
        EXPECT_EQ(log.lines(), c.lines);
    }
}

// Silence and the fallback from a pinned device lead to the same sound pane, and a missing
// permission leads to the privacy pane. An audio failure has no pane, so a click on it must open
// nothing.
TEST_F(StatusDisplayTest, WarningClicksOpenTheirPanes) {
    struct Case {
        MicWarning warning;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {MicWarning::micPermission, "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"},
        {MicWarning::silence, "x-apple.systempreferences:com.apple.Sound-Settings.extension"},
        {MicWarning::pinnedFallback, "x-apple.systempreferences:com.apple.Sound-Settings.extension"},
        {MicWarning::audioFailure, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.warning));
        launch();
        delegate->setWarning(c.warning, true);
        // The opener outlives the delegates and keeps collecting, so each row measures growth
        // against this count instead of expecting a total.
        const std::size_t before = opener.opened().size();
        delegate->warningClicked();
        const auto opened = opener.opened();
        if (c.opened) {
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back(), *c.opened);
        } else {
            EXPECT_EQ(opened.size(), before);
        }
        delegate.reset();
    }
}

// Six frames in 0.6 s make one step every 0.1 s. After 0.1 s the index is 1. After 0.75 s seven
// steps have run, and 7 modulo 6 is 1 again, so the same image proves that the cycle wraps round.
TEST_F(StatusDisplayTest, TheListeningAnimationCyclesItsFrames) {
    launch();
    delegate->updateStatus(AppStatus::listening);
    EXPECT_TRUE(delegate->isEarAnimating());
    advance(0.1);
    EXPECT_EQ(delegate->statusItem()->image(), delegate->animationFrames()[1]);  // the second image first
    advance(0.65);
    EXPECT_EQ(delegate->statusItem()->image(), delegate->animationFrames()[1]);  // six frames every 0.6 s
    delegate->updateStatus(AppStatus::processing);
    EXPECT_FALSE(delegate->isEarAnimating());
    // Leaving the listening state must put the logo back, or the last frame would stay frozen in
    // the menu bar.
    EXPECT_EQ(delegate->statusItem()->image(), delegate->logo());
}

// With no images to draw, the title has to carry the states that otherwise show an image alone: an
// ear for listening and a microphone for idle. There are no frames, so no animation may start
// either.
TEST_F(StatusDisplayTest, WithoutBundleImagesListeningShowsTheEarGlyph) {
    launch(Images::none);
    ASSERT_FALSE(delegate->statusItem()->hasImage());
    delegate->updateStatus(AppStatus::listening);
    EXPECT_FALSE(delegate->isEarAnimating());
    EXPECT_EQ(title(), "👂");
    delegate->updateStatus(AppStatus::idle);
    EXPECT_EQ(title(), "🎙");
}

TEST_F(StatusDisplayTest, TheBundleImagesAreTheLogoAndSixFrames) {
    launch(Images::bundle);
    ASSERT_FALSE(delegate->logo().isNull());
    // Divided by the device pixel ratio, so the check is on the logical size and holds for an
    // image stored at a higher density.
    EXPECT_EQ(delegate->logo().size() / delegate->logo().devicePixelRatio(), QSize(25, 22));
    EXPECT_EQ(delegate->animationFrames().size(), 6u);
    EXPECT_EQ(delegate->statusItem()->image(), delegate->logo());
    delegate->updateStatus(AppStatus::idle);
    // Puts the rank badge on the logo for the picture; nothing here asserts how it looks.
    core.callbacks.onMicRank(1);
    ASSERT_TRUE(ui::PNGRender::write(delegate->statusItem()->renderButton(4.0),
                                     testing::picturePath("status_item_bundle_logo.png")));
    delegate->updateStatus(AppStatus::listening);
    // Moves the animation on by about three frames, so the picture shows it under way.
    advance(0.3);
    ASSERT_TRUE(ui::PNGRender::write(delegate->statusItem()->renderButton(4.0),
                                     testing::picturePath("status_item_listening.png")));
}

TEST_F(StatusDisplayTest, TheRankBadgeShowsTheMicrophoneInUse) {
    struct Case {
        const char* name;
        // Nothing means that no first choice is set and hides the badge. -1 means that no
        // microphone works, 0 that a device outside the ranking is in use, and a positive number
        // is the rank itself.
        std::optional<int> rank;
        bool shown;
        // Expected for -1 alone.
        bool red;
    };
    const Case cases[] = {
        {"no first choice", std::nullopt, false, false},
        {"no working microphone", -1, true, true},
        {"another device", 0, true, false},
        {"the second choice", 2, true, false},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.callbacks.onMicRank(c.rank);
        const auto& views = delegate->statusItem()->subviews();
        // The badge view is updated in place. A second entry would mean that a rank change had
        // stacked a new badge on the old one. The count also relies on nothing else adding a
        // subview in this test.
        ASSERT_EQ(views.size(), 1u);  // made once
        const ui::StatusImageView& badge = *views[0];
        EXPECT_EQ(badge.hidden, !c.shown);
        // The frame is checked in the hidden row too: hiding the badge must not move it.
        EXPECT_EQ(badge.frame, QRectF(7, 0, 8, 8));
        if (!c.shown) continue;
        // The dot's colour at its edge, away from the white glyph.
        const QColor edge = badge.image.pixelColor(badge.image.width() / 2, 2);
        // Comparing the two channels tells a red dot from a blue one without fixing the exact
        // shades.
        EXPECT_EQ(edge.red() > edge.blue(), c.red);
    }
}

// Shows both badges at once, the microphone rank and the update dot, then checks the dot by its
// pixels.
TEST_F(StatusDisplayTest, PicturesOfTheStatusItemWithItsBadges) {
    launch();
    delegate->updateStatus(AppStatus::processing);
    core.callbacks.onMicRank(2);
    delegate->handleUpdateFound("1.2.0", "120");
    const QImage button = delegate->statusItem()->renderButton(4.0);
    ASSERT_TRUE(ui::PNGRender::write(button, testing::picturePath("status_item_badges.png")));
    core.callbacks.onMicRank(-1);
    ASSERT_TRUE(ui::PNGRender::write(delegate->statusItem()->renderButton(4.0),
                                     testing::picturePath("status_item_no_mic.png")));
    ASSERT_TRUE(ui::PNGRender::write(AppDelegate::rankBadgeImage("2", 8).scaled(64, 64),
                                     testing::picturePath("rank_badge_2.png")));
    // The update dot: red in the top-right corner of the logo, the rest untouched.
    const QImage& badged = delegate->logoWithBadge();
    // Six pixels in from the right edge and six down from the top, which has to land inside the
    // dot.
    const QColor corner = badged.pixelColor(badged.width() - 6, 6);
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.blue(), 100);
    // The opposite corner, bottom left. Both images are read at the same coordinates, so this
    // relies on the badged logo keeping the size of the plain one.
    EXPECT_EQ(badged.pixelColor(4, badged.height() - 4), delegate->logo().pixelColor(4, badged.height() - 4));
}

/// The shell over the application's own core: the real coordinator, its engine factory and
/// this host's runtimes, with the run's memory keychain (no Secret Service answers).
class RealCoreStatusTest : public ShellTest {
protected:
    // The keychain goes in before any test stores a key or launches, so the coordinator looks for
    // its cloud key in this one.
    void SetUp() override {
        ShellTest::SetUp();
        platform::Keychain::install(&keychain);
        hal.setDefaultInput(addMic("mic", "Desk Mic"));
    }
    // The keychain is uninstalled last. Whatever runs while the coordinator is released and its
    // events drain still finds one, and the installed pointer does not outlive the member it
    // points to.
    void TearDown() override {
        ShellTest::TearDown();
        real.reset();
        pump();
        platform::Keychain::install(nullptr);
    }
    // Starts the whole application as a run would. The coordinator gets no settings as an
    // argument, so a test that needs some saves them to disk first.
    void launchOnRealCore(bool firstStartDefaults = false) {
        Coordinator::Services services;
        services.applyFirstStartDefaults = firstStartDefaults;
        services.dispatcher.frontmost = &front;
        // Kept inside the test's home, like the settings.
        services.ghostRingURL = home() / "ghost-ring.json";
        real = Coordinator::create(std::nullopt, services);
        // Built over the coordinator itself and not over the shared pointer, so it does not keep
        // it alive. Tests that restart have to reset the delegate first and the coordinator
        // second.
        delegate = std::make_unique<AppDelegate>(*real, options);
        // Images have to be there before the launch finishes, because its first renders already
        // choose between image and glyph.
        delegate->setImagesForTesting(solidImage(QColor(0x7C, 0x5C, 0xFF)), animationFrames());
        delegate->applicationDidFinishLaunching();
        // Twenty rounds of half a second give 10 s of test time. Each round handles queued events
        // and then moves the timers, so a load that needs several hand-overs has settled before
        // the test looks.
        for (int i = 0; i < 20; ++i) {
            pump();
            advance(0.5);
        }
    }

    /// The status menu and its engine submenu as Qt draws them, for a look at the pictures.
    void writeMenuPictures(const std::string& name) {
        for (ui::Menu* model : {delegate->statusMenu(), delegate->engineSubmenu()}) {
            QMenu view;
            ui::MenuView::populate(view, *model);
            // The menu is never opened, so it has to be given its size before it can be drawn.
            view.adjustSize();
            // A menu wider than its screen is cut off there (the offscreen screen is 800 px wide).
            if (view.screen()) EXPECT_LE(view.sizeHint().width(), view.screen()->availableGeometry().width());
            // Goes into the file name: the name "not-ready" gives shell-menu-not-ready.png and
            // shell-engine-menu-not-ready.png.
            const std::string which = model == delegate->statusMenu() ? "menu" : "engine-menu";
            EXPECT_TRUE(ui::PNGRender::write(view, testing::picturePath("shell-" + which + "-" + name + ".png")));
        }
    }

    /// Launches with the cloud engine on `server` (started here) and a key kept on the keyring.
    void launchOnTheCloudOf(testing::LocalHttpServer& server) {
        // Started before its address is read for the settings below. Callers register their
        // handlers before they come here.
        server.start();
        // Makes the keychain count as a lasting one. Otherwise the start would add its notice
        // about keys held in memory, and tests that expect exactly one notice would see two.
        keychain.setKeptAcrossRuns(true);
        ASSERT_TRUE(CloudKeyStore::setKey("sk-live-abcd1234"));
        Settings saved;
        saved.engineType = "cloud";
        saved.cloudEngineEnabled = true;
        // The engine appends its own path to this base, which is why the tests register their
        // handlers under /v1/audio/transcriptions.
        saved.cloudBaseURL = server.baseURL() + "/v1";
        ASSERT_TRUE(saved.save());
        launchOnRealCore();
        // A fatal assertion in a helper leaves the helper alone, not the test. Callers therefore
        // wrap this call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(real->engineProblem(), std::nullopt);
    }
    /// A take of one second of a steady tone, handed to the final pass.
    void finalizeASecondOfTone() {
        // As many samples as the rate per second, hence exactly one second at whatever rate the
        // coordinator uses.
        std::vector<float> tone(Coordinator::kSampleRate);
        // An amplitude of 0.3 and about 37 samples to a cycle: a clear signal without clipping, so
        // the take is not silence.
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(0.17f * static_cast<float>(i));
        real->finalize(std::move(tone), std::nullopt);
    }

    // Declared before the coordinator, so it is destroyed after it.
    platform::SimulatedKeychain keychain;
    std::shared_ptr<Coordinator> real;
};

TEST_F(RealCoreStatusTest, TheCloudEngineWithItsKeyGoneAfterARestartIsShownNotReadyAndWhy) {
    // The last run chose the cloud engine; its key lived in memory only, so this run has none,
    // and this host cannot fetch the default Whisper model either.
    Settings saved;
    // No key is stored in this test, and the keychain stays at its default of holding keys in
    // memory. Both are needed for the missing-key cause and for the notice at the end.
    saved.engineType = "cloud";
    saved.cloudEngineEnabled = true;
    ASSERT_TRUE(saved.save());
    const char* previousHub = std::getenv("HF_HUB_CACHE");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::optional<std::string> restoreHub = previousHub ? std::optional<std::string>(previousHub) : std::nullopt;
    ::setenv("HF_HUB_CACHE", (home() / "hub").c_str(), 1);
    // The whole start runs within the changed environment, including the attempt to fetch a model
    // from an empty cache.
    launchOnRealCore();
    // Put back straight after the launch and before the first assertion that could leave the test
    // early, so later tests in this process do not inherit the folder.
    if (restoreHub) ::setenv("HF_HUB_CACHE", restoreHub->c_str(), 1);
    else ::unsetenv("HF_HUB_CACHE");
    ASSERT_TRUE(real->engineProblem().has_value());
    // Two things are wrong in this run, no key and no model. The reported cause must be the key,
    // since that concerns the engine the user chose.
    EXPECT_EQ(*real->engineProblem(), UIStrings::t(LKey::errNoKey));
    EXPECT_EQ(delegate->statusItem()->title(), "⚠️");
    const std::string notReady = UIStrings::t(LKey::statusEngineNotReadyFmt, UIStrings::t(LKey::errNoKey));
    EXPECT_EQ(delegate->statusMenuItem()->title, notReady);
    // The engine submenu checks the cloud, the engine in the settings, and says it is not ready.
    const ui::MenuItem* cloud = delegate->engineSubmenu()->itemWithTitle(displayName(EngineType::cloud));
    ASSERT_NE(cloud, nullptr);
    // The check mark follows the setting and not readiness: a cloud engine that cannot run is
    // still the chosen one.
    EXPECT_TRUE(cloud->checked);
    const auto engineLines = delegate->engineSubmenu()->visibleLines();
    EXPECT_NE(std::find(engineLines.begin(), engineLines.end(), "(" + notReady + ")"), engineLines.end());
    writeMenuPictures("not-ready");
    // A microphone warning outranks it on the status line; the cause stays in sight below.
    delegate->setWarning(MicWarning::silence, true);
    EXPECT_EQ(delegate->statusMenuItem()->title, UIStrings::t(LKey::warnSilence));
    EXPECT_FALSE(delegate->engineProblemMenuItem()->hidden);
    EXPECT_EQ(delegate->engineProblemMenuItem()->title, notReady);
    writeMenuPictures("not-ready-with-warning");
    // The start says why the key is gone.
    const auto shown = notifications.deliveredNotifications();
    // Exactly one, so the broken engine itself must not add a second notice.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].content.title, UIStrings::t(LKey::keysMemoryOnlyTitle));
    EXPECT_EQ(shown[0].content.body, UIStrings::t(LKey::keysMemoryOnly));
}

// The counterpart of the test above: the same settings, but with a key on a lasting keyring. No
// trace of the problem may remain in the status line, the extra item or the submenu.
TEST_F(RealCoreStatusTest, TheCloudEngineWithItsKeyIsCheckedAndReady) {
    // Set before the key is stored, in the same order as in the cloud helper.
    keychain.setKeptAcrossRuns(true);
    ASSERT_TRUE(CloudKeyStore::setKey("sk-live-abcd1234"));
    Settings saved;
    saved.engineType = "cloud";
    saved.cloudEngineEnabled = true;
    ASSERT_TRUE(saved.save());
    launchOnRealCore();
    EXPECT_EQ(real->engineProblem(), std::nullopt);
    EXPECT_EQ(delegate->statusMenuItem()->title, "Idle");
    EXPECT_TRUE(delegate->engineProblemMenuItem()->hidden);
    const ui::MenuItem* cloud = delegate->engineSubmenu()->itemWithTitle(displayName(EngineType::cloud));
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->checked);
    for (const std::string& line : delegate->engineSubmenu()->visibleLines())
        EXPECT_EQ(line.find("Engine not ready"), std::string::npos) << line;
    writeMenuPictures("cloud-ready");
}

// The notice about memory-only keys needs both conditions, an engine that uses a key and a
// keychain that forgets it. Each row takes at least one of them away. No key is stored in either
// row, so a missing key alone must not bring up the notice.
TEST_F(RealCoreStatusTest, AStartWithoutAKeyInUseOrWithAKeyringSaysNothingOfKeys) {
    struct Case {
        const char* name;
        bool cloud;
        bool keptAcrossRuns;
    };
    const Case cases[] = {{"no key in use", false, false}, {"the cloud on a keyring", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings saved;
        saved.engineType = c.cloud ? "cloud" : "whisper";
        saved.cloudEngineEnabled = c.cloud;
        // Overwrites the previous row's file, which the new coordinator would otherwise load.
        ASSERT_TRUE(saved.save());
        keychain.setKeptAcrossRuns(c.keptAcrossRuns);
        launchOnRealCore();
        EXPECT_TRUE(notifications.deliveredNotifications().empty());
        // The delegate goes first because it is built over the coordinator. The pump then clears
        // what is left before the next row starts.
        delegate.reset();
        real.reset();
        pump();
    }
}

TEST_F(RealCoreStatusTest, ATakeTheCloudLosesShowsItsCauseInTheMenuAndANoticeUntilTheNextTake) {
    // A build without an on-device recogniser: nothing hears a take the cloud lost.
    const testing::ScopedWhisperRuntime noWhisper(testing::ScopedWhisperRuntime::withoutInference());
    // A server in trouble: every request gets a 500. This build has no on-device recogniser, so
    // the cloud engine tries once more and then the take ends with the server's answer.
    testing::LocalHttpServer server;
    server.post("/v1/audio/transcriptions", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
    });
    ASSERT_NO_FATAL_FAILURE(launchOnTheCloudOf(server));

    // Opened after the launch, so the checks below concern the take and not the start.
    testing::LogCapture log;
    finalizeASecondOfTone();
    // Up to 5 s of test time for the first request, the second attempt and the way back to the
    // menu.
    for (int i = 0; i < 10; ++i) {
        pump();
        advance(0.5);
    }
    // One request for the take and one for the single retry. A third would mean that the engine
    // keeps trying against a failing server.
    EXPECT_EQ(server.requests().size(), 2u);
    const std::string cause = "Cloud transcription failed (HTTP 500)";
    EXPECT_TRUE(log.contains("전사 실패: " + cause)) << log.text();
    // With the cloud engine already chosen, advice to choose it would mislead, so the log has to
    // give the server's answer instead.
    EXPECT_FALSE(log.contains("Choose the cloud engine")) << log.text();
    EXPECT_EQ(delegate->statusItem()->title(), "⚠️");
    EXPECT_EQ(delegate->statusMenuItem()->title, "Dictation lost: " + cause);
    const auto shown = notifications.deliveredNotifications();
    // One notice for the take, not one for each failed request.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].content.title, "A dictation could not be transcribed");
    EXPECT_EQ(shown[0].content.body, cause);
    writeMenuPictures("take-failed");

    // The next take puts the failure behind it.
    delegate->updateStatus(AppStatus::listening);
    // Idle again, so that the line can show whether the old failure comes back once listening is
    // over.
    delegate->updateStatus(AppStatus::idle);
    EXPECT_EQ(delegate->statusMenuItem()->title, "Idle");
    EXPECT_EQ(delegate->takeFailureCause(), std::nullopt);
}

// A take whose text could never have been spoken in its time (a recogniser's hallucination) is
// dropped; the menu and a notice say so, as they say a take the cloud lost, instead of a log
// line alone.
TEST_F(RealCoreStatusTest, ATakeTheSpeechRateFilterDropsIsSaidInTheMenuAndANotice) {
    const testing::ScopedWhisperRuntime noWhisper(testing::ScopedWhisperRuntime::withoutInference());
    testing::LocalHttpServer server;
    std::string words;
    // Sixty rounds of two words give 120 words for a take of one second, far beyond any speaking
    // rate.
    for (int i = 0; i < 60; ++i) words += "recognised words ";
    // The handler holds its own copy of the text and answers with success, so the loss comes from
    // the filter and not from the server.
    server.post("/v1/audio/transcriptions", [words](const httplib::Request&, httplib::Response& res) {
        res.set_content(nlohmann::json{{"text", words}}.dump(), "application/json");
    });
    ASSERT_NO_FATAL_FAILURE(launchOnTheCloudOf(server));

    testing::LogCapture log;
    finalizeASecondOfTone();
    // Stops as soon as the cause is set, and after ten rounds at the latest, so a take that is
    // wrongly kept fails the checks below instead of hanging.
    for (int i = 0; i < 10 && !delegate->takeFailureCause(); ++i) {
        pump();
        advance(0.5);
    }
    EXPECT_TRUE(log.contains("발화 속도 초과 폐기(배치)")) << log.text();
    const std::string cause = UIStrings::t(LKey::takeDroppedSpeechRate);
    EXPECT_EQ(delegate->takeFailureCause(), cause);
    EXPECT_EQ(delegate->statusMenuItem()->title, "Dictation lost: " + cause);
    const auto shown = notifications.deliveredNotifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].content.body, cause);
    writeMenuPictures("take-dropped-speech-rate");
}

// A first start on an English desktop, in a build without an on-device recogniser: English
// recognition with English command words, the cloud engine, and once a word of what it needs
// with the way to the Cloud pane; the log speaks of no download.
TEST_F(RealCoreStatusTest, AFirstStartSaysOnceWhatTheCloudEngineNeedsAndLeadsToTheCloudPane) {
    const testing::ScopedWhisperRuntime noWhisper(testing::ScopedWhisperRuntime::withoutInference());
    std::vector<std::string> shown;
    // Records which way into the settings was taken and draws nothing. It writes to the test's
    // vector through a pointer because the delegate owns the window, while the test needs the
    // record after the launch.
    struct Window final : SettingsWindowLink {
        std::vector<std::string>* shown;
        explicit Window(std::vector<std::string>* shown) : shown(shown) {}
        void setCallbacks(SettingsWindowCallbacks) override {}
        void show() override { shown->push_back("window"); }
        void showCloudPane() override { shown->push_back("cloud pane"); }
        // Counts as visible once either way of showing it has been used.
        bool isWindowVisible() const override { return !shown->empty(); }
        void reloadEngineControls() override {}
        void reloadWakeWordControl() override {}
        void reloadInputModeControl() override {}
    };
    // Has to be set before the launch, because the options are handed over when the delegate is
    // built.
    options.links.makeSettingsWindow = [&](DictationCore&) { return std::make_unique<Window>(&shown); };
    std::vector<std::string> alerts;
    ui::Alert::setModalResponder([&](ui::Alert& alert) {
        alerts.push_back(alert.messageText + "\n" + alert.informativeText);
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Open Cloud Settings", "Not Now"}));
        // Presses the first button, the one that opens the cloud settings. The record of the
        // "cloud pane" further down is the result of this answer.
        return 0;
    });
    // A list in order of preference. Its first entry decides, so en_GB gives "en" and the German
    // after it plays no part.
    const testing::ScopedEnv language("LANGUAGE", "en_GB:de");
    // The missing settings file is what makes this a first start. One left by an earlier step
    // would leave the test without any defaults to check.
    ASSERT_FALSE(std::filesystem::exists(Settings::settingsURL()));
    testing::LogCapture log;
    launchOnRealCore(/*firstStartDefaults=*/true);
    // The responder holds local variables by reference, so it must not stay installed after the
    // test returns.
    ui::Alert::setModalResponder(nullptr);

    const Settings settings = real->settings();
    EXPECT_EQ(settings.language, "en");
    EXPECT_EQ(settings.engineType, "cloud");
    EXPECT_EQ(settings.callWord, "begin dictation");
    EXPECT_EQ(settings.callStopWord, "end dictation");
    EXPECT_EQ(real->displayWakeWord(), "hey computer");
    // Read back from disk, because the coordinator's copy alone would not show that the next start
    // will find these choices.
    EXPECT_EQ(Settings::load().engineType, "cloud") << "the first start's choices are saved";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Dictation needs a transcription server"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("OpenAI-compatible server"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("a local one too"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("Settings → Cloud"), std::string::npos) << alerts[0];
    EXPECT_EQ(shown, std::vector<std::string>{"cloud pane"});
    EXPECT_EQ(delegate->statusMenuItem()->title, "Engine not ready: No API key is set");
    // The log is partly Korean, so the Korean word for a download is looked for as well as the
    // English one.
    EXPECT_FALSE(log.contains("다운로드")) << log.text();
    EXPECT_FALSE(log.contains("download")) << log.text();
    EXPECT_TRUE(log.contains("첫 실행: 인식 언어 en(시스템 언어), 엔진 cloud")) << log.text();

    // The next start has its settings file: nothing is said again.
    delegate.reset();
    real.reset();
    pump();
    alerts.clear();
    ui::Alert::setModalResponder([&](ui::Alert& alert) {
        alerts.push_back(alert.messageText);
        // Would press the second button. The test expects that it is never asked for.
        return 1;
    });
    // Asks for first-start defaults again on purpose: the file on disk, and not this flag, has to
    // keep the second start quiet.
    launchOnRealCore(/*firstStartDefaults=*/true);
    ui::Alert::setModalResponder(nullptr);
    // The message is evaluated only when the check fails, that is, when there is an alert, so
    // front() is not called on an empty list.
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    EXPECT_EQ(real->settings().language, "en");
}

// A first start in this build, whose Whisper runs on whisper.cpp: the on-device engine with the
// default model, and once a word that the model is being downloaded, how large it is and where
// it is kept. With no hub to reach (this host) and nothing in the cache, the menu says so and how
// to add the model by hand; the cloud engine is one choice away in the engine menu.
TEST_F(RealCoreStatusTest, AFirstStartOnWhisperSaysWhichModelIsDownloadedAndWhereItIsKept) {
    // Points the model cache at a folder in the test's home that holds no models, so one already
    // on this machine cannot make the engine ready.
    const testing::ScopedEnv hubCache("HF_HUB_CACHE", (home() / "hub").string());
    // Keeps the download from reaching the network, so the outcome is the same on a machine that
    // is online.
    const testing::ScopedEnv offline("HF_HUB_OFFLINE", "1");
    std::vector<std::string> alerts;
    ui::Alert::setModalResponder([&](ui::Alert& alert) {
        alerts.push_back(alert.messageText + "\n" + alert.informativeText);
        // A single button: there is nothing to decide here, unlike the cloud alert, which offers a
        // way to the settings.
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK"}));
        return 0;
    });
    const testing::ScopedEnv language("LANGUAGE", "en_GB");
    ASSERT_FALSE(std::filesystem::exists(Settings::settingsURL()));
    testing::LogCapture log;
    launchOnRealCore(/*firstStartDefaults=*/true);
    ui::Alert::setModalResponder(nullptr);

    const Settings settings = real->settings();
    EXPECT_EQ(settings.engineType, "whisper");
    EXPECT_EQ(settings.whisperModel, "large-v3_turbo");
    EXPECT_TRUE(log.contains("첫 실행: 인식 언어 en(시스템 언어), 엔진 whisper")) << log.text();
    // The repository's folder within the cache. The alert gives it as a full path, while the menu
    // line further down shortens the home directory to ~.
    const std::string folder = (home() / "hub" / "models--ggerganov--whisper.cpp").string();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Dictation runs on this computer"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("The Whisper model large-v3_turbo (574 MB) is being downloaded once from the model hub into " +
                             folder),
              std::string::npos)
        << alerts[0];
    // The line names the file to copy, which differs from the name in the settings: large-v3_turbo
    // is stored as ggml-large-v3-turbo-q5_0.bin. It also names the exact folder, so someone
    // without a connection can follow it as it stands.
    const std::string noModel = "Engine not ready: No Whisper model: the model hub cannot be reached and none is stored. "
                                "Copy ggml-large-v3-turbo-q5_0.bin into a new folder inside "
                                "~/hub/models--ggerganov--whisper.cpp/snapshots, then choose Whisper again.";
    EXPECT_EQ(delegate->statusMenuItem()->title, noModel);
    // The cloud engine stays on offer although Whisper was chosen and could not start.
    EXPECT_NE(delegate->engineSubmenu()->itemWithTitle(displayName(EngineType::cloud)), nullptr);
    writeMenuPictures("first-start-whisper");
}

}  // namespace
}  // namespace qor
