#pragma once

#include <sys/types.h>

namespace qor {

/// The card views' web engine refuses to start as root with its sandbox on and takes the whole
/// process down. Run as root (as on build machines and in CI), it is started with its sandbox
/// off, said once in the log; a switch the user already gave is kept. Call before the Qt
/// application object exists. Returns whether the sandbox was turned off here.
bool allowWebEngineAsRoot(uid_t effectiveUser);

}  // namespace qor
