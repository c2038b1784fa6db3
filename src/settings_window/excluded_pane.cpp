/*
 * Hosts the excluded-applications list on a card and connects it to the dictation core: edits flow
 * out through the callback, saved settings flow in through reload.
 */
#include "settings_window/excluded_pane.h"

#include "dictation/dictation_core.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/excluded_apps_view.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_window_controller.h"

namespace qor {

QWidget* ExcludedPane::build() {
    using namespace SettingsForm;
    excludedView = new ExcludedAppsView;
    // The core takes the list before the notification, so whoever reacts to it reads the new
    // settings.
    excludedView->onChanged = [this](const std::vector<std::string>& list) {
        controller.dictationCore().setExcludedApps(list);
        controller.notifyChanged();
    };
    excludedView->useCardStyle();
    return settingsSection({{std::nullopt, settingsCard({settingsNoteRow(UIStrings::t(LKey::excludedHint)),
                                                         settingsFullRow(excludedView, 10, 12, true)})}},
                           0);
}

void ExcludedPane::reload(const Settings& settings, bool) {
    // Before build() there is no view to fill.
    if (excludedView) excludedView->load(settings.excludedApps);
}

}  // namespace qor
