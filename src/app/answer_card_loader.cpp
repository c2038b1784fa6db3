#include "app/answer_card_loader.h"

#include "settings/log_line.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

// Resolved when the card windows are linked into the program, null when they come as a module.
extern "C" qor::StackCard* qor_make_answer_card(qor::AnswerCardRequest* request) __attribute__((weak));

namespace qor {

namespace {

using MakeCard = StackCard* (*)(AnswerCardRequest*);

/// The module beside the program (a build folder) or in the program's own library folder
/// (installed). Only our own folders: the program's, as the kernel reports it.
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
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failures += std::string(" ") + ::dlerror();
            continue;
        }
        if (auto entry = reinterpret_cast<MakeCard>(::dlsym(module, kAnswerCardModuleEntry))) return entry;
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
