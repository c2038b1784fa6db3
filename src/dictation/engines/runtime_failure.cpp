#include "dictation/engines/runtime_failure.h"

#include "platform/asr_runtime/asr_runtime_error.h"
#include "settings/ui_strings.h"

namespace qor::RuntimeFailure {

std::string describe(const platform::AsrRuntimeError& error) {
    switch (error.kind) {
        case platform::AsrRuntimeErrorKind::failed: return error.description;
        case platform::AsrRuntimeErrorKind::noInference: return UIStrings::t(LKey::engineNoOnDeviceRuntime);
    }
    return error.description;
}

}  // namespace qor::RuntimeFailure
