#pragma once

#include "platform/process/process_runner.h"

#include <functional>
#include <mutex>
#include <vector>

namespace qor::testing {

/// A process runner that records every request and answers from a script; installed as the
/// shared runner for its lifetime.
class RecordingProcessRunner final : public platform::ProcessRunner {
public:
    RecordingProcessRunner() : previous(&platform::ProcessRunner::shared()) { platform::ProcessRunner::install(this); }
    ~RecordingProcessRunner() override { platform::ProcessRunner::install(previous); }
    RecordingProcessRunner(const RecordingProcessRunner&) = delete;
    RecordingProcessRunner& operator=(const RecordingProcessRunner&) = delete;

    /// Answers every request; the default answer is a launched program that exits with 0.
    std::function<platform::ProcessResult(const platform::ProcessRequest&)> respond;

    platform::ProcessResult run(const platform::ProcessRequest& request) override {
        {
            std::lock_guard guard(lock);
            requests.push_back(request);
        }
        if (respond) return respond(request);
        platform::ProcessResult ok;
        ok.launched = true;
        ok.exitStatus = 0;
        return ok;
    }

    std::vector<platform::ProcessRequest> recorded() {
        std::lock_guard guard(lock);
        return requests;
    }

    static platform::ProcessResult exited(int status, std::string out = "", std::string err = "") {
        platform::ProcessResult r;
        r.launched = true;
        r.exitStatus = status;
        r.standardOutput = std::move(out);
        r.standardError = std::move(err);
        return r;
    }
    static platform::ProcessResult missing(std::string why = "No such file or directory") {
        platform::ProcessResult r;
        r.error = std::move(why);
        return r;
    }

private:
    platform::ProcessRunner* previous;  // restored on destruction, so runners can nest
    std::mutex lock;
    std::vector<platform::ProcessRequest> requests;
};

}  // namespace qor::testing
