/*
 * Keeps closing actions in one function-local static and runs them in reverse order.
 */
#include "support/test_teardown.h"

#include <utility>
#include <vector>

namespace qor::testing {
namespace {

std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> work;
    return work;
}

}  // namespace

void atTestsEnd(std::function<void()> work) { pending().push_back(std::move(work)); }

void runTestsEnd() {
    // Moved out first, so work that registers more cannot disturb this loop.
    auto work = std::move(pending());
    pending().clear();
    for (auto it = work.rbegin(); it != work.rend(); ++it) (*it)();
}

}  // namespace qor::testing
