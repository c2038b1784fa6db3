#pragma once

#include <functional>

namespace qor::testing {

/// Runs `work` after the last test, before the process exits, newest first. A test binary that
/// starts something whose threads must stop before static destructors run (the web engine
/// behind a Qt application) ends it here rather than at exit.
void atTestsEnd(std::function<void()> work);

/// Runs and forgets what `atTestsEnd` collected; the test main calls it once.
void runTestsEnd();

}  // namespace qor::testing
