#pragma once

#include "platform/desktop/atspi_caret.h"
#include "support/real_servers.h"

#include <memory>

namespace qor::testing {

/// The application's caret reader, asked for again until it comes up within `boundSec`: each
/// start waits only as long as the application's own (the bus gets a few seconds to answer),
/// and on a starved machine the first starts may miss that. nullptr when none came up.
inline std::unique_ptr<platform::AtspiCaret> connectedCaretReader(double boundSec = 120.0) {
    std::unique_ptr<platform::AtspiCaret> caret;
    (void)pumpUntil([&] { return (caret = platform::AtspiCaret::connect()) != nullptr; }, boundSec);
    return caret;
}

/// The first answer of `probe` (a read over the accessibility bus that gives nothing when the
/// bus did not answer within its own short wait), asked again until one comes within `boundSec`.
template <class Probe>
auto firstAnswer(Probe&& probe, double boundSec = 120.0) -> decltype(probe()) {
    decltype(probe()) answer;
    (void)pumpUntil([&] { return (answer = probe()).has_value(); }, boundSec);
    return answer;
}

}  // namespace qor::testing
