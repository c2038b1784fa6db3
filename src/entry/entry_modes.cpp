/*
 * Decides from the command line what this process does, then does it. `choose` only inspects the
 * arguments, and `run` acts on the answer: the agent modes, the help and the usage error end
 * inside this process, while the application mode replaces it through execv. Control therefore
 * comes back from the application branch only when the application could not be started.
 */
#include "entry/entry_modes.h"

#include "agent/agent_cli.h"
#include "platform/files/file_system.h"
#include "platform/workspace/app_bundle.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace qor::Entry {

namespace {

constexpr std::string_view kApplicationName = "velmora-qor-app";

// The arguments that mark a test or harness run of the application (its log file is chosen by
// them), matched as prefixes.
constexpr std::array<std::string_view, 8> kRunPrefixes = {
    "--test", "--preview-", "--sandbox", "--align-probe", "--classify", "--xeng-capture-ref",
    "--vad-replay", "--route-capture"};

bool has(const std::vector<std::string>& arguments, std::string_view option) {
    // The search begins after element 0, the program path; the empty check keeps the start from
    // passing the end of an empty list.
    return std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), option) != arguments.end();
}

bool isRunPrefix(std::string_view argument) {
    return std::any_of(kRunPrefixes.begin(), kRunPrefixes.end(),
                       [&](std::string_view prefix) { return argument.starts_with(prefix); });
}

void writeError(std::string_view text) { (void)platform::FileSystem::writeAll(STDERR_FILENO, text); }

}  // namespace

Choice choose(const std::vector<std::string>& arguments) {
    if (has(arguments, "--agent-hook")) return {Action::agentHook, {}};
    if (has(arguments, "--mcp")) return {Action::mcp, {}};
    if (has(arguments, "--help") || has(arguments, "-h")) return {Action::help, {}};
    // Accepted before the loop below, so the options that follow a preview harness are not
    // checked: "--preview-settings dark" starts the application, while "dark" alone is a usage
    // error.
    if (has(arguments, "--preview-settings") || has(arguments, "--preview-overlay")) return {Action::application, {}};
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--model") {
            ++i;  // its value, whatever it reads
            continue;
        }
        // Prefixes cover whole families of options: "--test-audio" passes through "--test". A
        // separate word after such an option is still checked by itself.
        if (argument == "--agent-serve" || isRunPrefix(argument)) continue;
        return {Action::usageError, argument};
    }
    return {Action::application, {}};
}

std::string usageText(std::string_view program) {
    std::string text = "Usage: ";
    text.append(program).append(" [option]\n");
    text +=
        "  (no option)              start the Velmora dictation application\n"
        "  --model NAME             start it with another recognition model\n"
        "  --agent-hook             coding-agent hook handler: one hook event on standard input\n"
        "  --mcp                    coding-agent tool server on standard input and output\n"
        "  --preview-settings ...   draw the settings window (harness)\n"
        "  --preview-overlay ...    draw the live-preview overlay (harness)\n"
        "  --help                   print this text\n";
    return text;
}

std::filesystem::path applicationExecutable(const std::filesystem::path& self) {
    return self.parent_path() / kApplicationName;
}

int run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const std::string program = arguments.empty() ? std::string("velmora-qor")
                                                  : std::filesystem::path(arguments[0]).filename().string();
    const Choice choice = choose(arguments);
    switch (choice.action) {
        case Action::agentHook:
            return AgentCLI::hookMain();
        case Action::mcp:
            return AgentCLI::mcpMain();
        case Action::help:
            (void)platform::FileSystem::writeAll(STDOUT_FILENO, usageText(program));
            return 0;
        case Action::usageError:
            writeError(program + ": unknown argument: " + choice.offending + "\n" + usageText(program));
            return 2;
        case Action::application:
            break;
    }
    const std::filesystem::path self = platform::AppBundle::executablePath();
    const std::string application = applicationExecutable(self).string();
    // These pointers borrow from `application` and `argv`, so both must stay alive until execv;
    // the closing nullptr is the end mark execv requires.
    std::vector<char*> execArguments;
    execArguments.push_back(const_cast<char*>(application.c_str()));
    for (int i = 1; i < argc; ++i) execArguments.push_back(argv[i]);
    execArguments.push_back(nullptr);
    // Without a known own path, `application` is a bare file name that execv would look up in the
    // working directory. Setting errno instead gives the message below its reason.
    if (self.empty()) errno = ENOENT;
    else ::execv(application.c_str(), execArguments.data());
    writeError(program + ": cannot start " + application + ": " + std::strerror(errno) + "\n");
    // Reached only when nothing was started; 127 is the status shells give for a command that was
    // not found.
    return 127;
}

}  // namespace qor::Entry
