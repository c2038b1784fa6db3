/*
 * Puts a shell script in the place of the agent CLI and steers it through files. A test calls
 * answer() or onRun() first; when the script runs, it turns its arguments into the same name as
 * key() and plays back the files it finds under that name.
 */
#include "agent/claude_cli_fakes.h"

#include <fstream>
#include <sys/stat.h>

namespace qor::testing {

void writeScript(const std::filesystem::path& path, const std::string& body) {
    std::filesystem::create_directories(path.parent_path());
    {
        // The inner scope closes the file before chmod, so the text is written out and no run
        // meets a script still open for writing.
        std::ofstream out(path);
        out << "#!/bin/bash\n" << body;
    }
    ::chmod(path.c_str(), 0755);
}

FakeClaude::FakeClaude(const std::filesystem::path& homeFolder) : home(homeFolder) {
    std::filesystem::create_directories(home / "claude-fake");
    writeScript(home / ".local/bin/claude",
                "echo \"$*\" >> \"$HOME/claude-calls.log\"\n"
                "key=\"$(printf '%s' \"$*\" | tr ' /' '__')\"\n"
                "dir=\"$HOME/claude-fake\"\n"
                "[ -f \"$dir/$key.sh\" ] && . \"$dir/$key.sh\"\n"
                "[ -f \"$dir/$key.out\" ] && cat \"$dir/$key.out\"\n"
                "[ -f \"$dir/$key.err\" ] && cat \"$dir/$key.err\" >&2\n"
                "[ -f \"$dir/$key.status\" ] && exit \"$(cat \"$dir/$key.status\")\"\n"
                "exit 0\n");
}

// Must map as the script's tr does: "-p a/b" becomes "-p_a_b" in both. Arguments that differ just
// in blanks, slashes and underscores share one answer.
std::string FakeClaude::key(const std::string& args) {
    std::string k = args;
    for (char& c : k) {
        if (c == ' ' || c == '/') c = '_';
    }
    return k;
}

void FakeClaude::answer(const std::string& args, const std::string& out, int status, const std::string& err) {
    const auto base = home / "claude-fake" / key(args);
    std::ofstream(base.string() + ".out") << out;
    std::ofstream(base.string() + ".err") << err;
    std::ofstream(base.string() + ".status") << status;
}

void FakeClaude::onRun(const std::string& args, const std::string& shell) {
    std::ofstream(home / "claude-fake" / (key(args) + ".sh")) << shell << "\n";
}

std::string FakeClaude::calls() const { return readText(home / "claude-calls.log"); }

}  // namespace qor::testing
