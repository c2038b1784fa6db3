/*
 * Turns a pipeline status into an icon, a translated label or a fixed English name. Each lookup
 * falls back to its idle answer for a value outside the enum.
 */
#include "dictation/app_status.h"

#include "settings/ui_strings.h"

namespace qor::AppStatuses {

namespace {

// The switch has no default, so compilers that check enum coverage can warn when a new status
// lacks a case.
LKey labelKey(AppStatus status) {
    switch (status) {
        case AppStatus::loading: return LKey::statusLoading;
        case AppStatus::idle: return LKey::statusIdle;
        case AppStatus::listening: return LKey::statusListening;
        case AppStatus::processing: return LKey::statusProcessing;
        case AppStatus::deviceSwitching: return LKey::statusDeviceSwitching;
        case AppStatus::catchingUp: return LKey::statusCatchingUp;
    }
    return LKey::statusIdle;
}

}  // namespace

// `loading` and `catchingUp` share the hourglass, so an icon alone does not identify the status.
std::string_view icon(AppStatus status) {
    switch (status) {
        case AppStatus::loading: return "⏳";
        case AppStatus::idle: return "🎙";
        case AppStatus::listening: return "👂";
        case AppStatus::processing: return "🧠";
        case AppStatus::deviceSwitching: return "🎧";
        case AppStatus::catchingUp: return "⏳";
    }
    return "🎙";
}

// Looked up on each call, not cached here.
std::string label(AppStatus status) { return UIStrings::t(labelKey(status)); }

// Independent of the interface language, unlike `label`.
std::string_view name(AppStatus status) {
    switch (status) {
        case AppStatus::loading: return "loading";
        case AppStatus::idle: return "idle";
        case AppStatus::listening: return "listening";
        case AppStatus::processing: return "processing";
        case AppStatus::deviceSwitching: return "deviceSwitching";
        case AppStatus::catchingUp: return "catchingUp";
    }
    return "idle";
}

}  // namespace qor::AppStatuses
