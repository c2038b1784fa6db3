/*
 * Turns a recogniser runtime error into one line of text, chosen by the error's kind: the
 * runtime's own description, a fixed interface string, or a translated format filled with error
 * fields.
 */
#include "dictation/engines/runtime_failure.h"

#include "platform/asr_runtime/asr_runtime_error.h"
#include "platform/files/file_system.h"
#include "platform/text/printf_format.h"
#include "settings/ui_strings.h"

namespace qor::RuntimeFailure {

namespace {

/// "~/.cache/…" for a folder in the home folder: the menu line stays short enough to read.
std::string homeAsTilde(const std::string& folder) {
    const std::string home = platform::FileSystem::homeDirectory().string();
    // The slash added to the home path makes the match end at a folder boundary: with home
    // "/home/ann", "/home/ann/models" becomes "~/models" while "/home/anna/models" stays whole.
    if (!home.empty() && home != "/" && folder.rfind(home + "/", 0) == 0) return "~" + folder.substr(home.size());
    return folder;
}

}  // namespace

std::string describe(const platform::AsrRuntimeError& error) {
    switch (error.kind) {
        case platform::AsrRuntimeErrorKind::failed:
        case platform::AsrRuntimeErrorKind::cancelled: return error.description;
        case platform::AsrRuntimeErrorKind::noInference: return UIStrings::t(LKey::engineNoOnDeviceRuntime);
        case platform::AsrRuntimeErrorKind::unsupportedProcessor: return UIStrings::t(LKey::whisperCpuUnsupported);
        case platform::AsrRuntimeErrorKind::noModelReachable:
            return platform::formatPrintf(UIStrings::t(LKey::whisperNoModelFmt), {error.modelFile, homeAsTilde(error.modelFolder)});
        case platform::AsrRuntimeErrorKind::downloadFailed:
            return platform::formatPrintf(UIStrings::t(LKey::whisperDownloadFailedFmt), {error.description});
    }
    // Reached only when the kind holds a value outside the cases above; the runtime's text is then
    // used.
    return error.description;
}

}  // namespace qor::RuntimeFailure
