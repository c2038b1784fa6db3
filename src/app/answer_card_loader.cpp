#include "app/answer_card_loader.h"

#include "settings/log_line.h"

#include <fmt/format.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

// Resolved when the card windows are linked into the program, null when they come as a module.
extern "C" qor::StackCard* qor_make_answer_card(qor::AnswerCardRequest* request) __attribute__((weak));

namespace qor {

namespace {

using MakeCard = StackCard* (*)(AnswerCardRequest*);

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

/// Why the module at `module` (a real path, no link in it) must not be loaded, or empty: code
/// loaded into this process runs as its user (root on this machine), so the file and every
/// folder above it must be root's or that user's and closed to others; only a folder above the
/// module's own may be a sticky shared one (others may add names there, never move ours).
std::string whyNotTrusted(const std::filesystem::path& module) {
    const uid_t self = ::geteuid();
    std::filesystem::path level = module;
    for (;;) {
        struct stat info {};
        if (::lstat(level.c_str(), &info) != 0) return fmt::format("{}: {}", level.string(), std::strerror(errno));
        if (info.st_uid != 0 && info.st_uid != self) {
            return fmt::format("{}: 다른 사용자(uid {})의 것", level.string(), info.st_uid);
        }
        const bool stickyShared = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 && level != module &&
                                  level != module.parent_path();
        if ((info.st_mode & kOthersWrite) != 0 && !stickyShared) {
            return fmt::format("{}: 남이 쓸 수 있음({:04o})", level.string(), info.st_mode & 07777);
        }
        if (level == level.root_path() || !level.has_parent_path()) return {};
        level = level.parent_path();
    }
}

/// The module beside the program (a build folder) or in the program's own library folder
/// (installed). Only our own folders: the program's, as the kernel reports it, and only a
/// module nobody but root or this user could have put or changed there.
MakeCard loadModule() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        logLine("답변 카드: 프로그램 위치를 알 수 없어 카드 모듈을 불러오지 않음");
        return nullptr;
    }
    const std::filesystem::path folder = program.parent_path();
    std::string failures;
    for (const std::filesystem::path& candidate :
         {folder / kAnswerCardModuleFile, folder.parent_path() / "lib" / "velmora-qor" / kAnswerCardModuleFile}) {
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        // Judged and loaded by the path without links, so what was judged is what is loaded.
        const std::filesystem::path real = std::filesystem::canonical(candidate, error);
        if (error) continue;
        if (const std::string why = whyNotTrusted(real); !why.empty()) {
            failures += " " + real.string() + ": 믿을 수 없는 모듈이라 불러오지 않음(" + why + ")";
            continue;
        }
        void* module = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failures += std::string(" ") + ::dlerror();
            continue;
        }
        if (auto entry = reinterpret_cast<MakeCard>(::dlsym(module, kAnswerCardModuleEntry))) {
            // A module passed over on the way (one beside the program that is not trusted) is said
            // even when the next one loads.
            if (!failures.empty()) logLine("답변 카드: 카드 모듈 건너뜀 —" + failures);
            return entry;
        }
        failures += " " + candidate.string() + ": " + kAnswerCardModuleEntry + " 없음";
    }
    logLine("답변 카드: 카드 모듈을 불러오지 못함 — 카드를 띄우지 않음" + (failures.empty() ? std::string(" (") + kAnswerCardModuleFile + " 없음)" : failures));
    return nullptr;
}

}  // namespace

std::unique_ptr<StackCard> makeAnswerCard(AnswerCardRequest request) {
    static const MakeCard make = qor_make_answer_card ? &qor_make_answer_card : loadModule();
    if (!make) return nullptr;
    return std::unique_ptr<StackCard>(make(&request));
}

}  // namespace qor
