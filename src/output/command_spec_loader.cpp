#include "output/command_spec_loader.h"

#include "platform/files/file_system.h"
#include "platform/workspace/app_bundle.h"
#include "settings/log_line.h"

#include <algorithm>
#include <mutex>

namespace qor::CommandSpecLoader {

namespace {

struct Override {
    std::mutex lock;
    std::optional<std::vector<std::filesystem::path>> folders;
};

Override& searchOverride() {
    // Never destroyed on purpose: a parser may still reload on another thread at exit.
    static Override* const instance = new Override();
    return *instance;
}

std::string fileName(std::string_view language) {
    return "commands." + std::string(language) + ".json";
}

}  // namespace

bool isSupported(std::string_view language) {
    return std::find(kSupportedLanguages.begin(), kSupportedLanguages.end(), language) !=
           kSupportedLanguages.end();
}

std::vector<std::filesystem::path> searchFolders() {
    {
        Override& o = searchOverride();
        std::lock_guard guard(o.lock);
        if (o.folders) return *o.folders;
    }
    return platform::AppBundle::resourceSearchFolders("commands");
}

void setSearchFolders(std::optional<std::vector<std::filesystem::path>> folders) {
    Override& o = searchOverride();
    std::lock_guard guard(o.lock);
    o.folders = std::move(folders);
}

std::optional<std::filesystem::path> url(std::string_view language) {
    const std::string name = fileName(language);
    for (const auto& folder : searchFolders()) {
        const auto candidate = folder / name;
        if (platform::FileSystem::exists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<CommandSpec> decode(std::string_view language) {
    const auto path = url(language);
    if (!path) {
        logLine("commands." + std::string(language) + ".json 을 찾지 못함");
        return std::nullopt;
    }
    std::string error;
    const auto text = platform::FileSystem::readFile(*path, &error);
    if (!text) {
        logLine("commands." + std::string(language) + ".json 디코딩 실패: " + error);
        return std::nullopt;
    }
    auto spec = CommandSpec::fromText(*text, &error);
    if (!spec) {
        logLine("commands." + std::string(language) + ".json 디코딩 실패: " + error);
        return std::nullopt;
    }
    return spec;
}

CommandSpec load(std::string_view requested) {
    const std::string language = isSupported(requested) ? std::string(requested) : "en";
    if (auto spec = decode(language)) return std::move(*spec);
    if (language != "en") {
        if (auto english = decode("en")) {
            logLine("명령 정의 로드 실패(" + language + ") — en 으로 폴백");
            return std::move(*english);
        }
    }
    logLine("명령 정의 로드 완전 실패 — 내장 최소 기본 스펙 사용");
    return builtInSpec();
}

CommandSpec builtInSpec() {
    CommandSpec spec;
    spec.language = "en";
    spec.wakeWords = {"computer"};
    spec.typingStart = {"typing mode"};
    spec.typingStop = {"stop typing"};
    auto rule = [](std::string category, std::string action, std::vector<std::string> patterns) {
        CommandRule r;
        r.category = std::move(category);
        r.action = std::move(action);
        r.patterns = std::move(patterns);
        return r;
    };
    spec.commands = {
        rule("volume", "mute", {"mute"}),
        rule("volume", "up", {"(volume|sound).*(up|louder)"}),
        rule("volume", "down", {"(volume|sound).*(down|lower)"}),
        rule("app", "quit", {"quit", "close"}),
        rule("app", "launch", {"open", "launch"}),
    };
    return spec;
}

}  // namespace qor::CommandSpecLoader
