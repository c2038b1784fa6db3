#pragma once

#include "settings_window/settings_window_controller.h"

#include <QImage>
#include <QRectF>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace qor {

class DictationCore;

/// The developer harness of the settings window ("--preview-settings") and its snapshot judge.
/// It opens the real window on a real dictation core (never started: no capture, no engine),
/// in any interface language and on any pane, and either stays open, or performs one automatic
/// action and ends with its status: a close test, a layout check of every pane, or a snapshot
/// run that renders every pane in light and dark to PNG and judges each picture. The report is
/// printed (Korean lines), not logged; the status is 0 for a pass, 1 for a failure.
/// Queue: main.
namespace SettingsPreview {

/// Where report lines go (standard output in the harness).
using Printer = std::function<void(const std::string& line)>;
/// Each line on standard output.
void printToStandardOutput(const std::string& line);
/// A fraction as a percentage with two decimals ("0.12%").
std::string percentText(double fraction);

/// The judgement of one picture.
struct Verdict {
    bool ok = false;
    double sidebarInk = 0;   // 0 to 1
    double contentInk = 0;   // right of the sidebar: title and body
    double sectionInk = 0;   // the current pane's body
    int accentPixels = 0;    // sampled sidebar pixels of an accent colour
    std::vector<std::string> reasons;
};

/// Statistics of one rectangle of a picture.
struct RegionStats {
    int accentMatches = 0;
    int samples = 0;
    double ink = 0;  // samples that differ from the region's commonest colour, over `samples`
};

// Judge constants.
inline constexpr int kSidebarWidth = SettingsWindowController::kSidebarWidth;
inline constexpr int kEdgeMargin = 2;
inline constexpr int kSampleStep = 2;
inline constexpr int kInkDifference = 24;
inline constexpr int kAccentTolerance = 28;
inline constexpr double kSidebarMinInk = 0.005;
inline constexpr double kRightMinInk = 0.005;
inline constexpr double kSectionMinInk = 0.003;
inline constexpr int kMinAccentPixels = 50;
inline constexpr int kWidthTolerance = 5;

/// The window's content view drawn on white into an RGBA8 picture, one pixel per point; none
/// for a missing or empty content view.
std::optional<QImage> render(const SettingsWindowController& controller);
/// Sampled every second pixel of every second row, clipped to the picture.
RegionStats stats(const QImage& image, const QRectF& rect);
/// Where the current pane's body lies in the picture; none when it cannot be found.
std::optional<QRectF> sectionSampleRect(const SettingsWindowController& controller, double scale);
/// Every text on screen that does not fit its space, one reason each: a label, button or
/// placeholder narrower than its text (elided or cut), a wrapped label shorter than its lines, or
/// a short text wrapped although its own maximum width holds it on one line.
std::vector<std::string> clippedTexts(const SettingsWindowController& controller);
/// The picture passes when no text is clipped (see `clippedTexts`), the sidebar and the right side have ink, the pane body has ink, the
/// sidebar shows at least 50 accent samples, and its width matches the content (reasons
/// otherwise, in that order; the width reason first).
Verdict judge(const QImage& image, const SettingsWindowController& controller);
/// Proves the judge fails a picture without a pane body (general, then vocab, each hidden in
/// turn); restores what it changed.
bool blankControlPasses(SettingsWindowController& controller);
/// Lays the window out and repaints it now.
void redisplay(SettingsWindowController& controller);

/// Prints the layout report of every pane; true when no problem was found.
bool checkLayout(SettingsWindowController& controller, const Printer& print);
/// Renders, saves and judges every pane in light and dark as
/// `dir/settings-<raw>-<name>-<light|dark>.png`; true when every picture passed and was saved.
bool snapshotAll(SettingsWindowController& controller, const std::filesystem::path& dir, const Printer& print);

/// The harness options, each looked up anywhere in the arguments (the first occurrence counts;
/// an option that needs a value and comes last is ignored).
struct Arguments {
    std::optional<std::string> lang;
    std::optional<std::string> section;
    bool closeTest = false;
    bool checkLayout = false;
    std::optional<std::string> snapshotDir;
};
Arguments parseArguments(const std::vector<std::string>& arguments);

/// One run of the harness on a running main queue: the core, the window, the observer that
/// ends the run when the window closes, and the automatic action. `onFinish` gets the exit
/// status once: 0 when the window closes, the action's result otherwise.
class Session final {
public:
    struct Options {
        SettingsWindowController::Options window;
        Printer print = printToStandardOutput;
        std::function<void(int status)> onFinish;
        /// Default: `DictationCore::create()` (the user's settings, nothing started).
        std::function<std::shared_ptr<DictationCore>()> makeCoordinator;
    };

    explicit Session(Options options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start(const std::vector<std::string>& arguments);
    SettingsWindowController* controller() const { return windowController.get(); }
    bool isFinished() const { return finished; }

private:
    void finish(int status);

    Options options;
    std::shared_ptr<DictationCore> core;
    std::unique_ptr<SettingsWindowController> windowController;
    std::unique_ptr<QObject> closeObserver;
    bool finished = false;
    std::shared_ptr<void> lifetime;
};

}  // namespace SettingsPreview

/// The "--preview-settings" mode: makes the Qt application, binds the main queue to it, runs a
/// `SettingsPreview::Session` and answers its exit status.
int runSettingsHarness(int& argc, char** argv, const std::vector<std::string>& arguments);

}  // namespace qor
