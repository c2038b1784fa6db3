/*
 * Supplies a simulated environment for command parser tests and short builders for specs made by
 * hand. The world owns the application list, the process runner, the shortcuts and the navigation
 * registry, and services() lends pointers to them to a parser. Tests change the world first and
 * then parse, and the world must outlive whatever holds those pointers.
 */
#pragma once

#include "output/command_parser.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/shortcuts.h"
#include "platform/workspace/simulated_app_source.h"
#include "recording_process_runner.h"

#include <string>
#include <vector>

namespace qor::testing {

/// Everything a parser reads, simulated: installed applications on a simulated disk, a
/// Shortcuts tool that lists `shortcutNames`, and a navigation registry of our own.
struct CommandWorld {
    platform::SimulatedAppSource source;
    // Takes the address of the source, so the source stays declared above it.
    InstalledApps apps{&source};
    RecordingProcessRunner runner;
    Shortcuts shortcuts;
    NavRegistry nav;
    std::vector<std::string> shortcutNames;

    // Several names differ from their bundle's file name, as "Code" does in Visual Studio
    // Code.app, and KakaoTalk also carries a Korean name, so lookups can be tried under more than
    // one name.
    CommandWorld() {
        source.addApplication("/Applications/Safari.app", platform::SimulatedAppInfo::make(std::nullopt, "Safari", "com.apple.Safari"));
        source.addApplication("/Applications/Google Chrome.app", platform::SimulatedAppInfo::make(std::nullopt, "Chrome", "com.google.Chrome"));
        source.addApplication("/Applications/KakaoTalk.app", platform::SimulatedAppInfo::make("카카오톡", "KakaoTalk", "com.kakao.KakaoTalk"));
        source.addApplication("/Applications/Visual Studio Code.app", platform::SimulatedAppInfo::make(std::nullopt, "Code", "com.microsoft.VSCode"));
        source.addApplication("/System/Applications/Notes.app", platform::SimulatedAppInfo::make(std::nullopt, "Notes", "com.apple.Notes"));
        source.addApplication("/System/Applications/Mail.app", platform::SimulatedAppInfo::make(std::nullopt, "Mail", "com.apple.mail"));
        source.addApplication("/System/Applications/TextEdit.app", platform::SimulatedAppInfo::make(std::nullopt, "TextEdit", "com.apple.TextEdit"));
        source.addApplication("/System/Applications/Utilities/Terminal.app", platform::SimulatedAppInfo::make(std::nullopt, "Terminal", "com.apple.Terminal"));
        // The handler captures this world by address, so a copied world would still answer from
        // the original's names. It reads them at each request, which lets tests add names after
        // construction.
        runner.respond = [this](const platform::ProcessRequest& request) {
            if (!request.arguments.empty() && request.arguments[0] == "list") {
                std::string out;
                // The list is one name per line, each ended by a line break; no names give empty
                // output with exit code 0. Other requests also succeed, with no output set.
                for (const auto& name : shortcutNames) out += name + "\n";
                return RecordingProcessRunner::exited(0, out);
            }
            return RecordingProcessRunner::exited(0);
        };
    }

    // Without an argument the spec loader function stays empty; tests with a spec of their own
    // pass a function that returns it.
    CommandParserServices services(std::function<CommandSpec(const std::string&)> loadSpec = {}) {
        return CommandParserServices{&apps, &shortcuts, &nav, std::move(loadSpec)};
    }
};

/// A rule for specs written inside tests.
inline CommandRule rule(std::string category, std::string action, std::vector<std::string> patterns,
                        bool captureArg = false, bool captureName = false,
                        std::optional<std::string> argument = std::nullopt) {
    CommandRule r;
    r.category = std::move(category);
    r.action = std::move(action);
    r.patterns = std::move(patterns);
    r.captureArg = captureArg;
    r.captureName = captureName;
    r.argument = std::move(argument);
    return r;
}

inline CommandSpec spec(std::string language, std::vector<CommandRule> rules,
                        std::vector<std::string> typingStart = {"typing mode"},
                        std::vector<std::string> typingStop = {"stop typing"}) {
    CommandSpec s;
    s.language = std::move(language);
    // The wake word is fixed, so transcripts for these specs have to say "computer".
    s.wakeWords = {"computer"};
    s.typingStart = std::move(typingStart);
    s.typingStop = std::move(typingStop);
    s.commands = std::move(rules);
    return s;
}

}  // namespace qor::testing
