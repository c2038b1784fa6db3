#include "output/command_actions.h"

#include "settings/log_line.h"

namespace qor {

namespace {

class UnwiredCommandActions final : public CommandActions {
public:
    bool runAppleScript(const std::string&) override {
        missing("runAppleScript");
        return false;
    }
    void setVolume(const std::optional<std::string>&) override { missing("volume.set"); }
    void simulateBrightnessKey(int, int) override { missing("brightness"); }
    void screenshotFull() override { missing("screenshot.full"); }
    void screenshotRegion() override { missing("screenshot.region"); }
    void openSiri() override { missing("system.siri"); }
    void navRegister(const std::string&) override { missing("nav.register"); }
    void navGoto(const std::string&, GotoDone done) override {
        missing("nav.goto");
        done(false);
    }
    void kakaoOpen(const std::string&, TextTyper&, Done done) override {
        missing("kakao.open");
        done();
    }
    void launchReady(const std::string&, Done done) override {
        missing("app.launchReady");
        done();
    }
    void openApp(const std::string&, const std::optional<std::filesystem::path>&) override { missing("app.open"); }
    void quitApp(const std::optional<std::string>&) override { missing("app.quit"); }

private:
    static void missing(const char* action) { logLine(std::string("명령 동작 연결 안 됨: ") + action); }
};

}  // namespace

std::shared_ptr<CommandActions> CommandActions::unwired() { return std::make_shared<UnwiredCommandActions>(); }

}  // namespace qor
