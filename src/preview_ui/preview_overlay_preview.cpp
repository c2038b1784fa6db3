/*
 * Runs the capsule overlay by itself from command-line options and reports what it looked like.
 * The entry point sets up Qt, the main queue and the screen list, then hands over to a HarnessRun
 * that moves from one delayed block to the next until it reports an exit status. Options go into
 * shared statics first, because the run name used in picture file names is built from them. A
 * normal run alternates between showing a text and capturing it, then either keeps the overlay
 * busy for a while or sums up the saved pictures; the sample mode instead looks at the panel at
 * two fixed moments. The widgets at the end supply a known background behind the capsule.
 */
#include "preview_ui/preview_overlay_preview.h"

#include "platform/clock/clock.h"
#include "platform/desktop/screen_list.h"
#include "platform/dispatch/dispatch_queue.h"
#include "preview/preview_glass_style.h"
#include "preview/preview_overlay_layout.h"
#include "preview/preview_screens.h"
#include "preview/private_glass_runtime.h"
#include "preview_ui/preview_colors.h"
#include "preview_ui/preview_overlay.h"
#include "preview_ui/preview_text_label.h"
#include "preview_ui/qt_glass.h"
#include "preview_ui/qt_screen_list.h"
#include "settings/lkey.h"
#include "settings/ui_strings.h"
#include "ui/png_render.h"
#include "ui/ui_application.h"
#include "ui/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace qor {

// Shared by the whole process: HarnessRun::start writes it when a solid backdrop is asked for, and
// snapshot() reads it. An unknown colour name stores nullopt, which leaves the picture's
// transparency as grabbed.
std::optional<QColor> PreviewOverlayPreview::snapshotBackground;

namespace {

// One text of the stepping mode. The tag ends up in the picture's file name and in the report;
// both pointers refer to string literals, so a delayed block may keep them.
struct Stage {
    const char* tag;
    const char* text;
};

// step() and the --grow option both use the literal 4 for the end of this table, so adding or
// removing an entry means changing them too. The last text is far too long on purpose: its opening
// words say that seeing them means the tail cut is broken, so a picture can be judged by eye.
constexpr Stage kStages[] = {
    {"2자", "오늘"},
    {"12자", "오늘 날씨가 좋네요"},
    {"2줄 꽉", "오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도 다녀올까 하는데 혹시 같이 가실 생각 있으시면 이따 두 시쯤 로비에서 만나요"},
    {"넘침", "여기부터는 화면에 남으면 안 되는 앞부분입니다 이 문장이 보이면 꼬리 자르기가 고장 난 것입니다 중간 구간도 "
             "마찬가지로 잘려 나가야 정상입니다 오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도 다녀올까 하는데 혹시 "
             "같이 가실 생각 있으시면 이따 두 시쯤 일층 로비에서 만나요 비 온다는 예보는 없었으니 우산은 안 챙겨도 될 것 "
             "같습니다"},
};

std::optional<PreviewGlassStyle> styleOption(const std::vector<std::string>& args);

bool hasFlag(const std::vector<std::string>& args, std::string_view flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

// The first occurrence of the option wins and the argument after it is taken as it stands. An
// option at the very end has no value and counts as absent.
std::optional<std::string> pathArg(const std::vector<std::string>& args, std::string_view option) {
    const auto at = std::find(args.begin(), args.end(), option);
    if (at == args.end() || std::next(at) == args.end()) return std::nullopt;
    return *std::next(at);
}

// Without a style, start() and runName() both look at --clear instead, so a given style takes
// precedence over that flag in the overlay and in the file name alike.
std::optional<PreviewGlassStyle> styleOption(const std::vector<std::string>& args) {
    const std::optional<std::string> raw = pathArg(args, "--style");
    if (!raw) return std::nullopt;
    return PreviewGlassStyles::fromRaw(*raw);
}

/// The shortest text that reads back exactly; whole numbers keep one decimal ("0.0").
std::string shortestDouble(double value) {
    // The shortest form of a double needs far fewer than 64 characters, which is why the error
    // code of to_chars is not looked at.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // A dot or an exponent already marks the text as a real number, and the n catches "nan" and
    // "inf". So 0 becomes "0.0", while 2.5 and 1e+20 stay as they are.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

/// A run of the stepping or sample mode; lives until the harness exits.
class HarnessRun final : public std::enable_shared_from_this<HarnessRun> {
public:
    // Create it through make_shared: after() calls shared_from_this, which throws when no
    // shared_ptr owns the object.
    HarnessRun(std::vector<std::string> arguments, PreviewOverlayPreview::Host runHost)
        : args(std::move(arguments)), host(std::move(runHost)) {}

    void start();

private:
    std::optional<double> number(std::string_view option);
    // Silent once the run is done, so a last message has to be printed before finish() is called.
    void print(const std::string& line) { if (!done) host.print(line); }
    // The first status wins; later calls return at once. The flag is set before the host is told,
    // so nothing the host triggers from there can end the run a second time.
    void finish(int status) {
        if (done) return;
        done = true;
        if (backdropWindow) backdropWindow->hide();
        host.exit(status);
    }
    // The queued block holds a shared_ptr, so the run lives at least until its last block has been
    // executed or dropped. Blocks that come due after finish() do nothing, which is how the
    // watchdog stays quiet after a normal end. Work receives the run as a parameter and should not
    // capture a shared_ptr or this itself.
    void after(double seconds, std::function<void(HarnessRun&)> work) {
        platform::DispatchQueue::main().asyncAfter(seconds, [self = shared_from_this(), work = std::move(work)] {
            if (!self->done) work(*self);
        });
    }
    void applyOptions();
    std::optional<PreviewScreenChoice> parseScreen();
    std::optional<std::size_t> harnessScreen(const std::optional<PreviewScreenChoice>& choice);
    void step();
    void capture(int stageNumber, const char* tag);
    void holdLoop(double endUptime, int frame);
    void sampleMode();
    std::string appearanceName(const QWidget* widget) const {
        if (!widget) return "-";
        return PreviewColors::isDark(widget) ? "darkAqua" : "aqua";
    }

    std::vector<std::string> args;
    PreviewOverlayPreview::Host host;
    std::unique_ptr<PreviewOverlay> overlay;
    std::unique_ptr<QWidget> backdropWindow;
    std::string name;
    bool dark = false;
    double hold = 0;
    std::optional<std::string> snapshotDir;
    std::optional<std::string> screenshotDir;
    std::optional<PreviewRect> windowRect;
    // Index of the next text to show; 4 means none is left.
    int stageIndex = 0;
    // Counts the captures tried, while saved lists those written, as path and label. Equal numbers
    // at the end mean success.
    int attempts = 0;
    std::vector<std::pair<std::string, std::string>> saved;
    bool done = false;
};

// A missing or unreadable number gives nullopt silently, so the caller's default stays. Infinity
// and NaN are reported and dropped too, before they can reach the layout values.
std::optional<double> HarnessRun::number(std::string_view option) {
    const std::optional<std::string> raw = pathArg(args, option);
    if (!raw) return std::nullopt;
    const std::optional<double> value = PreviewOverlayLayout::parseNumber(*raw);
    if (!value) return std::nullopt;
    if (!std::isfinite(*value)) {
        print(fmt::format("{} {}: 유한한 수가 아님 — 무시", option, *raw));
        return std::nullopt;
    }
    return value;
}

// Writes statics that outlive the run: an option that is absent leaves the current value alone, so
// a second run in the same process inherits what the first one set.
void HarnessRun::applyOptions() {
    if (const auto v = number("--ring-width")) PreviewStyleTuning::ringWidth = *v;
    if (const auto raw = pathArg(args, "--ring-mask")) {
        if (const auto mode = PreviewRingMaskModes::fromRaw(*raw)) PreviewStyleTuning::ringMaskMode = *mode;
    }
    if (hasFlag(args, "--ring-regular")) PreviewStyleTuning::ringUsesRegularGlass = true;
    if (const auto v = number("--glass-refraction")) PreviewBackdropTokens::innerRefractionAmount = *v;
    // One option drives both heights, which keeps the inner and outer value equal; runName()
    // therefore needs to print just the inner one.
    if (const auto v = number("--glass-thickness")) {
        PreviewBackdropTokens::innerRefractionHeight = *v;
        PreviewBackdropTokens::outerRefractionHeight = *v;
    }
    if (const auto v = number("--glass-ovalize")) PreviewBackdropTokens::gradientOvalization = *v;
    if (const auto v = number("--glass-blur")) PreviewBackdropTokens::blurRadius = *v;
    if (const auto v = number("--glass-highlight")) PreviewBackdropTokens::highlightAmount = *v;
    if (const auto v = number("--glass-fill")) PreviewBackdropTokens::faceFillAlpha = *v;
    if (const auto v = number("--glass-plate")) PreviewBackdropTokens::plateAlphaOverride = *v;
    if (hasFlag(args, "--glass-vibrant")) PreviewBackdropTokens::highlightUsesVibrantMatrix = true;
}

// Accepts an empty value for auto, a whole number as an index into the current screen list, or the
// stored text form of a choice. With nullopt the display config keeps its default screen.
std::optional<PreviewScreenChoice> HarnessRun::parseScreen() {
    const std::optional<std::string> raw = pathArg(args, "--screen");
    if (!raw) return std::nullopt;
    if (raw->empty()) return PreviewScreenChoice::makeAuto();
    if (const auto index = PreviewOverlayLayout::parseInteger(*raw)) {
        const auto screens = platform::ScreenList::current().screens();
        // The size is compared as a signed number, so an input of -1 is rejected here instead of
        // wrapping round to a huge index.
        if (*index >= 0 && *index < static_cast<long long>(screens.size())) {
            if (const auto uuid = PreviewScreens::uuid(screens[static_cast<std::size_t>(*index)])) {
                return PreviewScreenChoice::makeDisplay(*uuid);
            }
        }
        // Also reached when the index is in range but that screen yields no uuid. With two
        // screens, 0 and 1 are accepted and 2 ends here.
        print(fmt::format("--screen {}: 그런 화면이 없다(화면 {}대) — 설정 기본값(auto)", *raw, screens.size()));
        return std::nullopt;
    }
    return PreviewScreenChoice::from(*raw);
}

std::optional<std::size_t> HarnessRun::harnessScreen(const std::optional<PreviewScreenChoice>& choice) {
    const platform::ScreenList& list = platform::ScreenList::current();
    const auto screens = list.screens();
    if (const auto env = PreviewEnvironment::value("VELMORA_HUD_SCREEN")) {
        if (const auto index = PreviewOverlayLayout::parseInteger(*env);
            index && *index >= 0 && *index < static_cast<long long>(screens.size())) {
            return static_cast<std::size_t>(*index);
        }
    }
    if (choice) {
        const auto found = PreviewScreens::resolve(*choice, PreviewScreens::current(), list.mouseLocation());
        if (!found) return std::nullopt;
        // Resolving yields a uuid while the callers index the screen list, so the uuid is mapped
        // back to its position.
        for (std::size_t i = 0; i < screens.size(); ++i) {
            if (PreviewScreens::uuid(screens[i]).value_or("") == found->uuid) return i;
        }
        return std::nullopt;
    }
    const PreviewPoint mouse = list.mouseLocation();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (rectContainsHalfOpen(screens[i].frame, mouse)) return i;
    }
    return list.mainScreenIndex();
}

void HarnessRun::start() {
    dark = hasFlag(args, "--dark");
    snapshotDir = pathArg(args, "--snapshot");
    screenshotDir = pathArg(args, "--screenshot");
    // Has to run before runName(), which reads the tuned ring and backdrop values back from the
    // statics.
    applyOptions();
    name = PreviewOverlayPreview::runName(args);
    hold = number("--hold").value_or(0);
    // A negative hold would shorten the watchdog below its 15 seconds, so it is treated as no
    // hold.
    if (hold < 0) hold = 0;

    const std::optional<PreviewScreenChoice> choice = parseScreen();
    if (choice) print("모니터 설정: " + choice->encoded());

    // The four stages take about 0.1 + 4 × 0.4 = 1.7 seconds and the sample mode about 2.3, so 15
    // leaves ample room; the hold is added on top. With a hold of 2.5 the limit is 17.5 seconds,
    // and the message shows 17.
    const double watchdog = 15 + hold;
    after(watchdog, [watchdog](HarnessRun& run) {
        run.print(fmt::format("워치독: {}초 초과 — 종료", static_cast<long long>(watchdog)));
        run.finish(2);
    });
    if (hasFlag(args, "--backdrop")) backdropWindow.reset(PreviewBackdropFixture::present());

    overlay = std::make_unique<PreviewOverlay>(QtGlass::registry());
    const auto style = styleOption(args);
    if (style) overlay->setGlassStyle(*style);
    else if (hasFlag(args, "--clear")) overlay->setClearGlass(true);

    if (const auto route = pathArg(args, "--route")) {
        const auto rawState = pathArg(args, "--route-state");
        const auto state = rawState ? PreviewRouteStates::fromRaw(*rawState) : std::nullopt;
        // An absent or unknown state falls back to confirm and an absent progress to 0, which
        // PreviewRouteChipView::drawChip paints as a completely filled chip.
        PreviewRouteChip chip{*route, state.value_or(PreviewRouteState::confirm), number("--route-progress").value_or(0)};
        overlay->setRouteChip(chip);
        print(fmt::format("라우팅 칩: {} {} progress={}", chip.name, PreviewRouteStates::rawValue(chip.state),
                          shortestDouble(chip.progress)));
    }

    // Options that were not given leave the config's own defaults in place. The position set here
    // also decides below which rectangles prepare() receives.
    PreviewDisplayConfig config;
    if (const auto raw = pathArg(args, "--position")) config.position = PreviewPositions::from(*raw);
    if (const auto raw = pathArg(args, "--font-size")) config.fontSize = PreviewFontSizes::from(*raw);
    if (const auto raw = pathArg(args, "--contrast")) config.textContrast = PreviewTextContrastModes::from(*raw);
    if (const auto raw = pathArg(args, "--opacity")) config.opacity = PreviewOpacities::from(*raw);
    if (choice) config.screen = *choice;
    overlay->setConfig(config);

    const std::optional<std::size_t> screen = harnessScreen(choice);
    if (const auto solid = pathArg(args, "--backdrop-solid")) {
        // Stored even when the striped backdrop is already up. In that case the stripes stay on
        // screen, and the solid colour goes just under the window-only snapshots.
        PreviewOverlayPreview::snapshotBackground = PreviewBackdropFixture::solidColor(*solid);
        if (!backdropWindow) backdropWindow.reset(PreviewBackdropFixture::presentSolid(*solid, screen));
    }
    std::optional<PreviewRect> caretRect;
    const auto screens = platform::ScreenList::current().screens();
    // The screen list is read afresh here, so the index is checked against this copy. Without a
    // usable screen both rectangles stay empty and prepare() gets nullopt for them.
    if (screen && *screen < screens.size()) {
        const PreviewRect v = screens[*screen].visibleFrame;
        // Insets of 20% leave the middle 60% of the visible frame. A frame of 1000 × 800 at the
        // origin gives a window at (200, 160) of 600 × 480, and a caret at (350, 400): 150 left of
        // the centre, 1 wide and 18 high.
        windowRect = PreviewRect{v.x + v.width * 0.2, v.y + v.height * 0.2, v.width * 0.6, v.height * 0.6};
        caretRect = PreviewRect{windowRect->midX() - 150, windowRect->midY(), 1, 18};
    }
    switch (config.position) {
        case PreviewPosition::caret: overlay->prepare(caretRect, windowRect); break;
        case PreviewPosition::windowBottom: overlay->prepare(std::nullopt, windowRect); break;
        case PreviewPosition::screenBottom:
        case PreviewPosition::screenTop: overlay->prepare(std::nullopt, std::nullopt); break;
    }
    if (hasFlag(args, "--sample")) {
        after(0.1, [](HarnessRun& run) { run.sampleMode(); });
    } else {
        // Starting at 4 skips the texts and their captures, so step() goes straight to the hold or
        // to the end.
        stageIndex = hasFlag(args, "--grow") ? 4 : 0;
        // Delayed, so that start() returns before the first text is shown and the event loop is
        // already turning when it appears.
        after(0.1, [](HarnessRun& run) {
            run.overlay->setAppearance(run.dark ? "darkAqua" : "aqua");
            run.step();
        });
    }
}

// Shows the next text, or winds the run up when none is left. It is called again from its own
// delayed block after the capture, so the texts follow one another and two captures cannot
// overlap.
void HarnessRun::step() {
    if (stageIndex < 4) {
        const Stage& stage = kStages[stageIndex];
        overlay->update(stage.text, false);
        // Counted up before the delay, so the number passed on is one-based (the first text is
        // stage 1) and the step() after the capture finds the next entry.
        ++stageIndex;
        const int number = stageIndex;
        // The event loop runs during these 0.4 seconds, giving the overlay time to lay out and
        // paint the new text before it is read and grabbed.
        after(0.4, [number, tag = stage.tag](HarnessRun& run) {
            run.capture(number, tag);
            run.step();
        });
        return;
    }
    if (hold > 0) {
        print("hold " + shortestDouble(hold) + "초 — 10Hz 갱신 중(CPU 샘플링용)");
        // The end is passed on as a fixed point in time, so late timers do not add up to a longer
        // hold.
        holdLoop(platform::uptime() + hold, 0);
        return;
    }
    if (backdropWindow) backdropWindow->hide();
    if (!snapshotDir && !screenshotDir) {
        finish(0);  // nothing to save: the run is done
        return;
    }
    // Pictures of both kinds are counted together: with a snapshot and a screenshot directory,
    // four stages make 8 attempts.
    print(fmt::format("PNG {}/{}{}", saved.size(), attempts, saved.empty() ? "장 저장 실패 ❌" : "장 저장 ✅"));
    for (const auto& [path, label] : saved) print("  " + label + " → " + path);
    // A run that attempted nothing (the grown capsule is never captured) missed no capture.
    finish(static_cast<int>(saved.size()) == attempts ? 0 : 1);
}

// Reads the overlay's current state, prints it, then saves the requested pictures. It changes
// nothing in the overlay, so the numbers printed and the pictures belong to the same moment.
void HarnessRun::capture(int stageNumber, const char* tag) {
    QWidget* view = overlay->debugBackdrop();
    const std::string capsule =
        view ? fmt::format("{{{}, {}}}", view->width(), view->height()) : std::string("-");
    std::string chip = "없음";
    if (const auto frame = overlay->debugRouteChipFrame()) {
        // Doubled braces print as single ones, so the result reads {{x, y}, {width, height}}; the
        // g format drops trailing zeros, printing 6.0 as 6.
        chip = fmt::format("{{{{{:g}, {:g}}}, {{{:g}, {:g}}}}}", frame->x(), frame->y(), frame->width(), frame->height());
    }
    print(fmt::format("{}단계 캡슐={} 칩={}", stageNumber, capsule, chip));
    // Appearance and style are set before the first text, so one report at stage 1 is enough.
    if (stageNumber == 1) {
        print("유효 외관: panel=" + appearanceName(overlay->debugWindow()) + " backdrop=" + appearanceName(view) +
              " label=" + appearanceName(overlay->label()));
        print(std::string("적응형 글자(차이 합성): ") + (overlay->usesTone() ? "켜짐" : "꺼짐"));
        // The requested and the resolved style are printed side by side because they are separate
        // values in the overlay and may differ. For the backdrop style the line below also names
        // the reason when runtime pieces are missing.
        std::string line = "스타일: 요청=" + std::string(PreviewGlassStyles::rawValue(overlay->glassStyle())) +
                           " 실제=" + std::string(PreviewGlassStyles::rawValue(overlay->debugResolvedStyle()));
        if (overlay->glassStyle() == PreviewGlassStyle::backdrop) {
            const GlassClassRegistry& pieces = overlay->glassRegistry();
            line += " 비공개경로=" + (PrivateGlassRuntime::missingPieces(pieces).empty()
                                          ? std::string("OK")
                                          : PrivateGlassRuntime::unsupportedReason(pieces));
        }
        print(line);
    }
    // For --dark --clear the run name is "dark-clear", so the files of stage 1 start with
    // "preview-dark-clear-1-" and the stage's tag. Carrying the look in the name keeps pictures of
    // different looks apart in one directory.
    const std::string base = fmt::format("preview-{}-{}-{}", name, stageNumber, tag);
    const std::string label = fmt::format("{}단계 {}", stageNumber, tag);
    if (snapshotDir) {
        // Counted before the try, so a failed write leaves attempts ahead of saved and the run
        // ends with status 1.
        ++attempts;
        if (const auto path = PreviewOverlayPreview::snapshot(*overlay, *snapshotDir, base)) {
            saved.emplace_back(*path, label + " · 창만");
        }
    }
    if (screenshotDir) {
        ++attempts;
        if (const auto path = PreviewOverlayPreview::screenShot(*overlay, *screenshotDir, base + "-screen")) {
            saved.emplace_back(*path, label + " · 실화면");
        }
    }
}

// Keeps the overlay working by giving it a new text roughly ten times a second until the end time,
// then ends the run itself. The frame number travels as a parameter; no member holds it.
void HarnessRun::holdLoop(double endUptime, int frame) {
    if (platform::uptime() >= endUptime) {
        if (backdropWindow) backdropWindow->hide();
        print("hold 종료");
        finish(0);
        return;
    }
    static constexpr const char* kHoldWords[] = {"오늘", "날씨가", "꽤", "좋네요", "그래서", "점심", "먹고",
                                                 "잠깐", "산책이라도", "다녀올까", "하는데", "혹시", "같이", "가실",
                                                 "생각", "있으시면", "이따", "두", "시쯤", "로비에서", "만나요"};
    std::string text;
    // The text grows by one word per frame and then starts over: frame 0 shows one word, frame 20
    // shows 21, frame 21 shows one again. The 21 has to match the length of the word table, or the
    // index would run past it.
    for (int i = 0; i <= frame % 21; ++i) {
        if (i > 0) text += " ";
        text += kHoldWords[i];
    }
    overlay->update(text, false);
    after(0.1, [endUptime, frame](HarnessRun& run) { run.holdLoop(endUptime, frame + 1); });
}

// Shows the settings sample and queues two looks at it. Both delays count from here, not from each
// other. The first look is information only; the second decides the exit status.
void HarnessRun::sampleMode() {
    overlay->setAppearance(dark ? "darkAqua" : "aqua");
    overlay->showSample(UIStrings::t(LKey::previewSample), windowRect, 1.5);
    after(0.5, [](HarnessRun& run) {
        const auto* panel = run.overlay->debugWindow();
        const bool visible = panel && panel->isVisible();
        std::string frame = "-";
        if (panel) {
            const PreviewRect r = run.overlay->panelFrame();
            frame = fmt::format("{{{{{:g}, {:g}}}, {{{:g}, {:g}}}}}", r.x, r.y, r.width, r.height);
        }
        run.print(std::string("예시 0.5초: 보임=") + (visible ? "true" : "false") + " 프레임=" + frame);
        if (run.screenshotDir) {
            // This picture is not counted in attempts, so a failed write shows up just as a
            // missing line in the report.
            if (const auto path = PreviewOverlayPreview::screenShot(*run.overlay, *run.screenshotDir,
                                                                    "sample-" + run.name + "-screen")) {
                run.print("  실화면 → " + *path);
            }
        }
    });
    // Set 0.7 later than the 1.5 handed to showSample, which leaves some slack for the panel to go
    // away.
    after(2.2, [](HarnessRun& run) {
        const auto* panel = run.overlay->debugWindow();
        // A panel that was removed, one that is hidden and one that still exists but is fully
        // transparent all count as gone.
        const bool gone = !panel || !panel->isVisible() || run.overlay->panelAlpha() == 0;
        run.print(std::string("예시 2.2초: 사라짐=") + (gone ? "true" : "false"));
        run.finish(gone ? 0 : 1);
    });
}

}  // namespace

// Builds the part of the file name that describes the look. For example --dark --clear --screen 1
// gives "dark-clear-s1". Tuned numbers come from the statics, not from the arguments, so defaults
// appear in the name as well.
std::string PreviewOverlayPreview::runName(const std::vector<std::string>& args) {
    std::string result = hasFlag(args, "--dark") ? "dark" : "light";
    result += "-";
    const auto style = styleOption(args);
    if (style) result += PreviewGlassStyles::rawValue(*style);
    else result += hasFlag(args, "--clear") ? "clear" : "default";
    if (style == PreviewGlassStyle::ring) {
        // The cast cuts the fraction off, so a width of 2.7 appears as 2.
        result += fmt::format("-w{}-{}", static_cast<long long>(PreviewStyleTuning::ringWidth),
                              PreviewRingMaskModes::rawValue(PreviewStyleTuning::ringMaskMode));
        if (PreviewStyleTuning::ringUsesRegularGlass) result += "-regular";
    }
    if (style == PreviewGlassStyle::backdrop) {
        // The first value is cut to a whole number, the others are rounded to fixed decimals: an
        // ovalization of 0.456 is written as 0.46.
        result += fmt::format("-r{}-t{:.0f}-ov{:.2f}-bl{:.1f}-hl{:.2f}",
                              static_cast<long long>(PreviewBackdropTokens::innerRefractionAmount),
                              PreviewBackdropTokens::innerRefractionHeight, PreviewBackdropTokens::gradientOvalization,
                              PreviewBackdropTokens::blurRadius, PreviewBackdropTokens::highlightAmount);
        if (PreviewBackdropTokens::plateAlphaOverride) {
            result += fmt::format("-p{:.2f}", *PreviewBackdropTokens::plateAlphaOverride);
        }
    }
    if (const auto raw = pathArg(args, "--position")) {
        // Compared with the known values first, so a mistyped position does not get into the file
        // name. Size, contrast and opacity below follow the same pattern.
        for (const auto p : {PreviewPosition::screenBottom, PreviewPosition::screenTop, PreviewPosition::windowBottom,
                             PreviewPosition::caret}) {
            if (PreviewPositions::rawValue(p) == *raw) result += "-" + *raw;
        }
    }
    // Added as typed without a check, whether it is an index, a uuid or another form.
    if (const auto raw = pathArg(args, "--screen")) result += "-s" + *raw;
    if (const auto raw = pathArg(args, "--font-size")) {
        for (const auto s : {PreviewFontSize::small, PreviewFontSize::medium, PreviewFontSize::large, PreviewFontSize::xlarge}) {
            if (PreviewFontSizes::rawValue(s) == *raw) result += "-" + *raw;
        }
    }
    if (const auto raw = pathArg(args, "--contrast")) {
        for (const auto m : {PreviewTextContrastMode::outline, PreviewTextContrastMode::band, PreviewTextContrastMode::plain}) {
            if (PreviewTextContrastModes::rawValue(m) == *raw) result += "-c" + *raw;
        }
    }
    if (const auto raw = pathArg(args, "--opacity")) {
        for (const auto o : {PreviewOpacity::clear, PreviewOpacity::light, PreviewOpacity::medium, PreviewOpacity::strong}) {
            if (PreviewOpacities::rawValue(o) == *raw) result += "-o" + *raw;
        }
    }
    return result;
}

std::optional<std::string> PreviewOverlayPreview::snapshot(PreviewOverlay& overlay, const std::string& dir,
                                                           const std::string& name) {
    std::error_code ignored;
    // A failure here is not reported on its own; it surfaces when the picture cannot be written.
    std::filesystem::create_directories(dir, ignored);
    ui::Panel* panel = overlay.debugWindow();
    if (!panel) return std::nullopt;
    QImage image = ui::PNGRender::grab(*panel);
    if (image.isNull()) return std::nullopt;
    if (snapshotBackground) {
        QImage composed(image.size(), QImage::Format_ARGB32);
        // The image size is in device pixels, so the copy needs the same ratio. An 800 × 200 grab
        // at ratio 2 draws as 400 × 100 points; on a canvas left at ratio 1 it would cover only a
        // quarter of the area.
        composed.setDevicePixelRatio(image.devicePixelRatio());
        composed.fill(*snapshotBackground);
        QPainter painter(&composed);
        painter.drawImage(0, 0, image);
        // Ends the painting before the image is handed on, since a QImage should not be copied
        // while a painter is still active on it.
        painter.end();
        image = composed;
    }
    const std::string path = dir + "/" + name + ".png";
    if (!ui::PNGRender::write(image, path)) return std::nullopt;
    return path;
}

// Rebuilds the view from grabs of the application's own windows, so the desktop and other programs
// do not appear in it.
std::optional<std::string> PreviewOverlayPreview::screenShot(PreviewOverlay& overlay, const std::string& dir,
                                                             const std::string& name) {
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    if (!overlay.debugWindow()) return std::nullopt;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().height() <= 0) return std::nullopt;
    // The area as the screen shows it: the windows over it composited back to front, each with
    // its own transparency (the offscreen window system draws translucent windows opaque).
    const PreviewRect frame = overlay.panelFrame();
    // The margin goes on both sides: a 300 × 50 panel gives a 380 × 130 picture, with one pixel
    // per point.
    const QRect area = QtScreenList::toQt({frame.x - 40, frame.y - 40, frame.width + 80, frame.height + 80});
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    // Whatever no window covers stays black.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The panel is left out here and added last, so it is painted on top whatever order Qt
        // lists the windows in.
        if (widget->isVisible() && widget != overlay.debugWindow()) windows.push_back(widget);
    }
    windows.push_back(overlay.debugWindow());
    for (QWidget* window : windows) {
        // Visibility is tested again because the panel was added without that test.
        if (!window->isVisible() || !window->geometry().intersects(area)) continue;
        // Moves the window from screen to picture coordinates: with the area at (60, 80), a window
        // at (100, 100) is drawn at (40, 20).
        painter.drawImage(window->geometry().topLeft() - area.topLeft(), ui::PNGRender::grab(*window));
    }
    painter.end();
    const std::string path = dir + "/" + name + ".png";
    if (!ui::PNGRender::write(picture, path)) return std::nullopt;
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    return path;
}

void PreviewOverlayPreview::start(const std::vector<std::string>& args, Host host) {
    auto run = std::make_shared<HarnessRun>(args, std::move(host));
    run->start();  // queued work keeps it alive
}

// The order matters: the application comes first, then the queue that delayed work is posted to
// and the screen list that start() reads. The blocks queued by start() run once the loop is
// turning.
int PreviewOverlayPreview::run(int& argc, char** argv, const std::vector<std::string>& args) {
    ui::UIApplication application(argc, argv);
    ui::UIApplication::bindMainQueue();
    QtScreenList::installShared();
    Host host;
    host.print = [](const std::string& line) {
        // The harness's report goes to standard output, one line per print.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed per line, so a reader on a pipe sees progress while the run is still going.
        std::fflush(stdout);
    };
    host.exit = [](int status) { QCoreApplication::exit(status); };
    start(args, std::move(host));
    return application.run();
}

// MARK: fixtures

PreviewBackdropFixture::PreviewBackdropFixture(QWidget* parent) : QWidget(parent) {}

namespace {

// Makes a frameless window that takes neither clicks nor focus, so showing it does not disturb
// what is being looked at. The content becomes its child and is deleted with it; the window has no
// parent, so the caller owns it.
QWidget* makeFixtureWindow(QWidget* content, const PreviewRect& frame) {
    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setGeometry(QtScreenList::toQt(frame));
    content->setParent(window);
    content->setGeometry(window->rect());
    window->show();
    return window;
}

}  // namespace

QWidget* PreviewBackdropFixture::present() {
    const platform::ScreenList& list = platform::ScreenList::current();
    const auto screens = list.screens();
    const auto main = list.mainScreenIndex();
    if (!main || *main >= screens.size()) return nullptr;
    const PreviewRect v = screens[*main].visibleFrame;
    return makeFixtureWindow(new PreviewBackdropFixture(), {v.x, v.y, v.width, std::min(v.height, 260.0)});
}

// Used for both the solid window and the snapshot background, so the two kinds of picture show the
// same colour.
std::optional<QColor> PreviewBackdropFixture::solidColor(const std::string& name) {
    if (name == "dark") return QColor::fromRgbF(0.11f, 0.11f, 0.12f);
    if (name == "white") return QColor::fromRgbF(0.98f, 0.98f, 0.98f);
    if (name == "mid") return QColor::fromRgbF(0.6f, 0.53f, 0.43f);
    return std::nullopt;
}

// Colour and screen are checked before a widget is created, so the early returns leave nothing to
// free. Without an index the main screen is used.
QWidget* PreviewBackdropFixture::presentSolid(const std::string& name, std::optional<std::size_t> screenIndex) {
    const std::optional<QColor> color = solidColor(name);
    if (!color) return nullptr;
    const platform::ScreenList& list = platform::ScreenList::current();
    const auto screens = list.screens();
    if (!screenIndex) screenIndex = list.mainScreenIndex();
    if (!screenIndex || *screenIndex >= screens.size()) return nullptr;
    const PreviewRect v = screens[*screenIndex].visibleFrame;
    auto* content = new QWidget();
    // A plain child widget fills itself with the palette's Window colour only when this is on.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, *color);
    content->setPalette(palette);
    return makeFixtureWindow(content, {v.x, v.y, v.width, std::min(v.height, 320.0)});
}

// Paints in layers: the two halves first, the stripes across both, the lines last. The capsule
// thus has light, dark and coloured ground as well as fine edges behind it.
void PreviewBackdropFixture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double w = width();
    const double h = height();
    painter.fillRect(QRectF(0, 0, w / 2, h), QColor::fromRgbF(0.96f, 0.96f, 0.96f));
    painter.fillRect(QRectF(w / 2, 0, w - w / 2, h), QColor::fromRgbF(0.08f, 0.08f, 0.08f));
    const QColor stripes[] = {QColor(255, 59, 48), QColor(255, 149, 0), QColor(52, 199, 89), QColor(0, 122, 255),
                              QColor(175, 82, 222)};
    for (int i = 0; i < 5; ++i) {
        // Stripes alternate with gaps of the same height that show the halves. At a height of 260
        // a tenth is 26: the first stripe spans 234 to 260, the second 182 to 208, the last 26 to
        // 52.
        const double bottom = h - (2 * i) * h / 10;  // tenths 0, 2, 4, 6, 8 from the bottom
        painter.fillRect(QRectF(0, bottom - h / 10, w, h / 10), stripes[i]);
    }
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1));
    // The half-point shift centres a one-wide line on a pixel column, which keeps it sharp at
    // ratio 1.
    for (double x = 0; x < w; x += 12) painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, h));
}

}  // namespace qor
