#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qor::Entry {

/// What the command does with its arguments, decided before anything loads or writes.
enum class Action {
    agentHook,    // "--agent-hook": the coding agent's hook handler, in this process
    mcp,          // "--mcp": the coding agent's tool server, in this process
    help,         // "--help" / "-h": the usage on standard output, status 0
    usageError,   // an argument no mode takes: the usage on standard error, status 2
    application,  // the desktop application or one of its harnesses, in the Qt program
};

struct Choice {
    Action action = Action::application;
    std::string offending;  // the first argument no mode takes, for `usageError`
};

/// Element 0 is the program path. "--agent-hook" and "--mcp" win over everything (the coding
/// agent runs them with exactly that argument); the preview harnesses take their own options.
/// The application itself takes "--model NAME", "--agent-serve" and the test-run prefixes the
/// logger knows ("--test…", "--sandbox…", …); any other argument is an error.
Choice choose(const std::vector<std::string>& arguments);

/// The modes and options, one a line, ending with a line feed.
std::string usageText(std::string_view program);

/// The Qt program that runs every mode but the two agent modes: beside this executable.
std::filesystem::path applicationExecutable(const std::filesystem::path& self);

/// Runs the command: the two agent modes here, help and errors here, everything else by
/// replacing this process with the application. Returns the exit status when it does not exec.
int run(int argc, char** argv);

}  // namespace qor::Entry
