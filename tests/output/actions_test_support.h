#pragma once

#include "command_world.h"
#include "output/actions/external_tools.h"
#include "output/actions/nav_actions.h"
#include "output/frontmost_app.h"
#include "output/speech_start_nav.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/text/date_format.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <string>
#include <vector>

namespace qor::testing {

inline constexpr const char* kToolTmux = "/opt/test/bin/tmux";

/// The simulated desktop with the usual applications installed, a front-application tracker,
/// every external program present at its path, a recording process runner, a simulated
/// application index and a navigation registry and speech-start snapshot of the test's own.
/// Times are in UTC.
class ActionsTest : public PlatformTest {
public:  // the case tables arrange the fixture through lambdas
    ActionsTest() {
        platform::DateFormat::setLocalTimeZoneForTesting("UTC");
        tools.tmux = kToolTmux;
        ExternalTools::install(&tools);
        platform::Desktop::install(&desktop);
        FrontmostApp::install(&tracker);
        for (const App& app : kApps) {
            platform::InstalledApplication installed;
            installed.bundleID = app.bundleID;
            installed.name = app.name;
            installed.url = app.url;
            desktop.installApplication(std::move(installed));
        }
        tracker.start();
        pump();
    }
    ~ActionsTest() override {
        pump();
        FrontmostApp::install(nullptr);
        platform::Desktop::install(nullptr);
        ExternalTools::install(nullptr);
        platform::DateFormat::setLocalTimeZoneForTesting("");
    }

    /// Launches and activates an application, then lets the tracker see it.
    void bringToFront(const std::string& bundleID) {
        desktop.activateBundle(bundleID);
        pump();
    }

    std::size_t pump() { return PlatformTest::pump(); }
    void advance(double seconds) { PlatformTest::advance(seconds); }

    NavActions::Services nav() { return {&world.nav, &speechStart, &world.apps}; }

    /// The recorded requests as "<executable> <arg> <arg> …".
    std::vector<std::string> commandLines() {
        std::vector<std::string> lines;
        for (const platform::ProcessRequest& request : world.runner.recorded()) {
            if (!request.arguments.empty() && request.arguments[0] == "list") continue;  // the Shortcuts index
            std::string line = request.executable;
            for (const std::string& argument : request.arguments) line += " " + argument;
            lines.push_back(line);
        }
        return lines;
    }

    struct App {
        const char* bundleID;
        const char* name;
        const char* url;
    };
    static constexpr App kApps[] = {
        {"com.apple.Notes", "Notes", "/System/Applications/Notes.app"},
        {"com.apple.TextEdit", "TextEdit", "/System/Applications/TextEdit.app"},
        {"com.apple.mail", "Mail", "/System/Applications/Mail.app"},
        {"com.apple.Safari", "Safari", "/Applications/Safari.app"},
        {"com.apple.Terminal", "Terminal", "/System/Applications/Utilities/Terminal.app"},
        {"com.googlecode.iterm2", "iTerm2", "/Applications/iTerm.app"},
    };

    ExternalTools tools;
    platform::SimulatedDesktop desktop;
    FrontmostApp tracker{&desktop};
    CommandWorld world;
    SpeechStartNav speechStart;
};

}  // namespace qor::testing
