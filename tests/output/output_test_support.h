#pragma once

#include "output/frontmost_app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/process/process_runner.h"
#include "settings/qor_logger.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qor::testing {

/// A process runner that records every request and answers with a set result (by default the
/// one a missing program gives).
class RecordingRunner final : public platform::ProcessRunner {
public:
    platform::ProcessResult run(const platform::ProcessRequest& request) override {
        std::function<std::optional<platform::ProcessResult>(const platform::ProcessRequest&)> respond;
        {
            std::lock_guard guard(lock);
            requests.push_back(request);
            respond = responder;
        }
        if (respond) {
            if (auto result = respond(request)) return *result;
        }
        std::lock_guard guard(lock);
        return answer;
    }
    /// Answers requests it returns a result for; the set answer covers the rest.
    void respondWith(std::function<std::optional<platform::ProcessResult>(const platform::ProcessRequest&)> r) {
        std::lock_guard guard(lock);
        responder = std::move(r);
    }
    std::vector<platform::ProcessRequest> recorded() const {
        std::lock_guard guard(lock);
        return requests;
    }
    void answerSuccess() {
        std::lock_guard guard(lock);
        answer = {};
        answer.launched = true;
        answer.exitStatus = 0;
    }

private:
    mutable std::mutex lock;
    std::vector<platform::ProcessRequest> requests;
    std::function<std::optional<platform::ProcessResult>(const platform::ProcessRequest&)> responder;
    platform::ProcessResult answer = [] {
        platform::ProcessResult missing;
        missing.error = "No such file or directory";
        return missing;
    }();
};

/// The simulated desktop, a front-application tracker on it and a recording process runner,
/// installed for one test.
class DesktopTest : public PlatformTest {
protected:
    DesktopTest() {
        platform::Desktop::install(&desktop);
        platform::ProcessRunner::install(&runner);
        FrontmostApp::install(&tracker);
        tracker.start();
    }
    ~DesktopTest() override {
        pump();
        FrontmostApp::install(nullptr);
        platform::ProcessRunner::install(nullptr);
        platform::Desktop::install(nullptr);
    }

    /// Launches and activates an application, then lets the tracker see it.
    void bringToFront(const std::string& bundleID) {
        desktop.activateBundle(bundleID);
        pump();
    }

    platform::SimulatedDesktop desktop;
    RecordingRunner runner;
    FrontmostApp tracker{&desktop};
};

}  // namespace qor::testing
