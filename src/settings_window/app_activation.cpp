#include "settings_window/app_activation.h"

namespace qor::AppActivation {

namespace {

// The menu-bar application starts as an accessory; main queue only.
Policy current = Policy::accessory;

}  // namespace

Policy policy() { return current; }

bool setPolicy(Policy newPolicy) {
    current = newPolicy;
    return true;
}

}  // namespace qor::AppActivation
