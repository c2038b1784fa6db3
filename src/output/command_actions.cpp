/*
 * Supplies the defaults of the command interface: an implementation that logs and refuses, and a
 * runNative that handles nothing, which an implementation without native controls can simply
 * inherit.
 */
#include "output/command_actions.h"

#include "settings/log_line.h"

namespace qor {

namespace {

// Has no effect on the machine: each override logs the name of its action and reports failure.
class UnwiredCommandActions final : public CommandActions {
public:
    bool runAppleScript(const std::string&) override {
        missing("runAppleScript");
        return false;
    }
    bool setVolume(const std::optional<std::string>&) override { return missing("volume.set"); }
    bool simulateBrightnessKey(int, int) override { return missing("brightness"); }
    bool screenshotFull() override { return missing("screenshot.full"); }
    bool screenshotRegion() override { return missing("screenshot.region"); }
    bool openSiri() override { return missing("system.siri"); }
    bool navRegister(const std::string&) override { return missing("nav.register"); }
    void navGoto(const std::string&, GotoDone done) override {
        missing("nav.goto");
        // The callback must be called even though nothing was done, since a caller learns the
        // outcome only through it. It runs before this function returns, as in the other two
        // methods that take one.
        done(false);
    }
    void kakaoOpen(const std::string&, TextTyper&, Done done) override {
        done(missing("kakao.open"));
    }
    void launchReady(const std::string&, Done done) override {
        done(missing("app.launchReady"));
    }
    bool openApp(const std::string&, const std::optional<std::filesystem::path>&) override {
        return missing("app.open");
    }
    bool quitApp(const std::optional<std::string>&) override { return missing("app.quit"); }

private:
    static bool missing(const char* action) {
        logLine(std::string("명령 동작 연결 안 됨: ") + action);
        return false;
    }
};

}  // namespace

std::optional<bool> CommandActions::runNative(const std::string&, const std::optional<std::string>&,
                                              const std::optional<std::filesystem::path>&) {
    // nullopt says "not handled", which differs from false, a command that was tried and failed.
    return std::nullopt;
}

std::shared_ptr<CommandActions> CommandActions::unwired() { return std::make_shared<UnwiredCommandActions>(); }

}  // namespace qor
