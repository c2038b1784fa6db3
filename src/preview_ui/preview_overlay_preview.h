#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qor {

class PreviewOverlay;

/// The overlay's developer harness ("--preview-overlay"): shows the capsule on its own with a
/// chosen look, position, screen and sample text, steps through four texts (or judges the
/// settings window's sample display), saves PNGs, prints what it saw and ends with a status:
/// 0 done (every attempted capture saved), 1 a capture failed or the sample stayed, 2 the
/// watchdog fired.
/// Queue: main.
namespace PreviewOverlayPreview {

/// How a run talks to the world; tests replace both.
struct Host {
    std::function<void(const std::string&)> print;  // one line to standard output
    std::function<void(int status)> exit;           // ends the run
};

/// The whole harness in the running application (Qt loop already made, main queue bound).
/// Returns at once; everything else happens on the main queue until `host.exit`.
void start(const std::vector<std::string>& args, Host host);
/// The entry point of the mode: makes the Qt application, runs `start` and the loop, and
/// answers the exit status.
int run(int& argc, char** argv, const std::vector<std::string>& args);

/// The window-only picture of the panel, composited on `snapshotBackground` when set; the
/// path written, or nothing.
std::optional<std::string> snapshot(PreviewOverlay& overlay, const std::string& dir, const std::string& name);
/// The screen's picture of the panel's area with a 40-point margin; the path, or nothing.
std::optional<std::string> screenShot(PreviewOverlay& overlay, const std::string& dir, const std::string& name);
/// Set from "--backdrop-solid".
extern std::optional<QColor> snapshotBackground;

/// The run name of an argument list (after the options were applied to the statics).
std::string runName(const std::vector<std::string>& args);

}  // namespace PreviewOverlayPreview

/// The striped test backdrop behind the capsule: a light and a dark half, five coloured
/// stripes and white vertical lines every 12 points.
/// Queue: main.
class PreviewBackdropFixture final : public QWidget {
public:
    explicit PreviewBackdropFixture(QWidget* parent = nullptr);

    /// The striped window over the bottom of the main screen's visible frame (at most 260
    /// points high); nullptr without a screen.
    static QWidget* present();
    /// A solid window of a named colour (at most 320 points high); nullptr for an unknown name.
    static QWidget* presentSolid(const std::string& name, std::optional<std::size_t> screenIndex);
    /// "dark", "white", "mid"; nothing else.
    static std::optional<QColor> solidColor(const std::string& name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qor
