#pragma once

namespace qor::testing {

/// Leaves the calling process unable to start any thread or process: another user's identity
/// when it runs as root (whose limits do not bind), with a process limit of none. Only for a
/// process of its own (a death test's child); false when the limit does not hold here.
bool loseEveryThread();

}  // namespace qor::testing
