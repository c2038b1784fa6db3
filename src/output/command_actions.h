#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor {

class TextTyper;

/// What the command dispatcher's execution table calls for the actions that reach outside the
/// application: AppleScript runs, volume, brightness, screenshots, Siri, navigation targets,
/// opening and quitting applications. The application wires the real system and navigation
/// actions here; tests record the calls.
/// Queue: every call comes from the dispatcher's commands queue and may block it. The three
/// navigation calls that wait on the clock (settling pauses, waiting for an application to
/// come to the front) return at once and call `done` when finished, on any queue; the
/// dispatcher starts nothing else until then.
class CommandActions {
public:
    /// Whether the action acted, so the feedback never shows a success for nothing done.
    using Done = std::function<void(bool acted)>;
    /// Whether the go-to brought its target's application to the front.
    using GotoDone = std::function<void(bool moved)>;

    virtual ~CommandActions() = default;

    /// Runs an AppleScript source; true when it compiled and ran without an error (the error is
    /// logged by the implementation).
    virtual bool runAppleScript(const std::string& source) = 0;
    // Each action below answers whether it acted, so the command's feedback never shows a
    // success for a command that did nothing.
    virtual bool setVolume(const std::optional<std::string>& level) = 0;
    virtual bool simulateBrightnessKey(int keyCode, int times) = 0;
    virtual bool screenshotFull() = 0;
    virtual bool screenshotRegion() = 0;
    virtual bool openSiri() = 0;
    /// Whether a target was registered.
    virtual bool navRegister(const std::string& name) = 0;
    virtual void navGoto(const std::string& name, GotoDone done) = 0;
    virtual void kakaoOpen(const std::string& name, TextTyper& typer, Done done) = 0;
    virtual void launchReady(const std::string& name, Done done) = 0;
    virtual bool openApp(const std::string& name, const std::optional<std::filesystem::path>& url) = 0;
    virtual bool quitApp(const std::optional<std::string>& name) = 0;

    /// Runs the system command `pair` ("volume.up" …) with the machine's own controls where it
    /// has them instead of the table's scripts: whether it acted, or nothing when these actions
    /// have no native form of it (the table's row runs). `argument` is the command's argument,
    /// `appURL` the installed location of an application command's application.
    virtual std::optional<bool> runNative(const std::string& pair, const std::optional<std::string>& argument,
                                          const std::optional<std::filesystem::path>& appURL);

    /// Stand-ins that only log "명령 동작 연결 안 됨: <action>" until the application wires the
    /// real actions; scripts count as failed and a go-to as not moved.
    static std::shared_ptr<CommandActions> unwired();
};

}  // namespace qor
