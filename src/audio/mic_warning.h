#pragma once

namespace qor {

/// A microphone or permission warning; each travels with a raised (true) or cleared (false)
/// flag. The capture raises and clears `silence`, `audioFailure` and `pinnedFallback`; the
/// dictation core forwards them and adds the others.
enum class MicWarning { accessibility, micPermission, silence, audioFailure, pinnedFallback };

}  // namespace qor
