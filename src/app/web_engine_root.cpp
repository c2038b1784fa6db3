/*
 * Prepares the environment and arguments the web engine reads at start, turning its sandbox off
 * for root and limiting its renderer processes.
 */
#include "app/web_engine_root.h"

#include "settings/log_line.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace qor {

bool allowWebEngineAsRoot(uid_t effectiveUser) {
    if (effectiveUser != 0) return false;
    const char* disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if ((disabled && std::string_view(disabled) == "1") ||
        (flags && std::string_view(flags).find("--no-sandbox") != std::string_view::npos)) {
        return false;
    }
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    logLine("웹 엔진: root로 실행 중 — 샌드박스 없이 시작 (QTWEBENGINE_DISABLE_SANDBOX=1)");
    return true;
}

std::vector<char*> withCardEngineSwitches(int argc, char** argv) {
    // Qt keeps pointers into the list for as long as the application lives.
    static std::string marker = "--webEngineArgs";
    static std::string renderer = kCardRendererSwitch;
    // Copies the pointers only; the texts stay in argv.
    std::vector<char*> arguments(argv, argv + argc);
    // A variable set to an empty text takes this branch too.
    if (const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) {
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (std::string(kCardRendererSwitch) + " " + flags).c_str(), 1);
    } else {
        arguments.push_back(marker.data());
        arguments.push_back(renderer.data());
    }
    // With argc 1 and the variable unset, the list holds the program, two switches and this null:
    // size 4, count 3.
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace qor
