/*
 * Maps each application status to its emoji and its interface text through two parallel switches,
 * which both need a new case when a status is added.
 */
#include "app/dictation_core.h"

#include "settings/ui_strings.h"

namespace qor::AppStatuses {

// Loading and catching up share the hourglass; only label() tells them apart. The view points at a
// string literal, so it stays valid for the process's life.
std::string_view icon(AppStatus status) {
    switch (status) {
        case AppStatus::loading: return "⏳";
        case AppStatus::idle: return "🎙";
        case AppStatus::listening: return "👂";
        case AppStatus::processing: return "🧠";
        case AppStatus::deviceSwitching: return "🎧";
        case AppStatus::catchingUp: return "⏳";
    }
    // Reached only by a value outside the listed cases, which is shown as loading.
    return "⏳";
}

std::string label(AppStatus status) {
    switch (status) {
        case AppStatus::loading: return UIStrings::t(LKey::statusLoading);
        case AppStatus::idle: return UIStrings::t(LKey::statusIdle);
        case AppStatus::listening: return UIStrings::t(LKey::statusListening);
        case AppStatus::processing: return UIStrings::t(LKey::statusProcessing);
        case AppStatus::deviceSwitching: return UIStrings::t(LKey::statusDeviceSwitching);
        case AppStatus::catchingUp: return UIStrings::t(LKey::statusCatchingUp);
    }
    return UIStrings::t(LKey::statusLoading);
}

}  // namespace qor::AppStatuses
