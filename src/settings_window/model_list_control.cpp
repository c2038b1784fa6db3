/*
 * Builds an editable model box with a load button and fills it from a server's answer. A click
 * takes the address and key from `request` and passes them to `load`, which marks the control busy
 * and starts the fetch; the reply, run on the main queue, ends the busy state and turns a failure,
 * an empty list or the ids into a note. `build` must come first, since `load` does nothing without
 * the combo box.
 */
#include "settings_window/model_list_control.h"

#include "dictation/engines/model_catalog.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/ui_strings.h"
#include "settings_window/server_pane_kit.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_views.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qor {

namespace {

constexpr int kComboWidth = 150;
constexpr int kStackSpacing = 8;
constexpr int kNoteMaxWidth = 300;

using ServerPaneKit::NoteTone;

}  // namespace

// The number in `lifetime` is never read; what counts is that the pointer is not null, because a
// reply whose lock() fails is dropped.
ModelListControl::ModelListControl(std::vector<std::string> presets, std::string placeholder, Order order,
                                   platform::HttpClientOptions session)
    : presets(std::move(presets)),
      placeholder(std::move(placeholder)),
      order(std::move(order)),
      session(session),
      lifetime(std::make_shared<int>(0)) {}

// Replies run on the main queue, where this object is also destroyed, so a reply cannot pass its
// check and then lose the object midway.
ModelListControl::~ModelListControl() { lifetime.reset(); }

QWidget* ModelListControl::build() {
    using namespace SettingsForm;
    comboBox = SettingsControlFactory::makeComboBox(kComboWidth, presets);
    comboBox->lineEdit()->setPlaceholderText(QString::fromStdString(placeholder));
    loadButton = settingsButton(UIStrings::t(LKey::loadModels), [this] {
        // `request` is looked up at the click, so the pane may set it after `build`; while it is
        // unset the button does nothing.
        if (request) load(request());
    });
    spinner = SettingsControlFactory::makeSmallSpinner();
    note = new SettingsElidedLabel;  // a long failure reason truncates at its end
    note->setMaximumWidth(kNoteMaxWidth);
    ServerPaneKit::setTone(note, ServerPaneKit::NoteTone::secondary);
    note->hide();
    QWidget* stack = SettingsControlFactory::hstack({comboBox, loadButton, spinner}, kStackSpacing);
    return settingsControlWithNote(stack, note);
}

QLineEdit* ModelListControl::field() const { return comboBox ? comboBox->lineEdit() : nullptr; }

std::string ModelListControl::text() const { return comboBox ? comboBox->currentText().toStdString() : std::string(); }

void ModelListControl::refreshNoteVisibility() {
    if (note) note->setHidden(note->text().isEmpty());
}

void ModelListControl::setLoading(bool on) {
    loading = on;
    if (loadButton) loadButton->setEnabled(!on);
    if (spinner) spinner->setVisible(on);
}

void ModelListControl::showNote(const std::string& text, NoteTone tone) {
    // isHidden reports the note's own flag. isVisible would also be false while the window is
    // closed and would hide a real change.
    const bool wasHidden = note->isHidden();
    ServerPaneKit::setTone(note, tone);
    ServerPaneKit::showNote(note, text);
    if (wasHidden != note->isHidden() && onNoteShown) onNoteShown();
}

void ModelListControl::load(Request asked) {
    if (loading || !comboBox) return;
    const std::string current = text();
    setLoading(true);
    showNote(UIStrings::t(LKey::loadModelsLoading), NoteTone::secondary);
    ModelCatalog::fetchModels(
        std::move(asked.baseURL), std::move(asked.key), platform::DispatchQueue::main(),
        [alive = std::weak_ptr<void>(lifetime), this, current](ModelCatalog::FetchResult result) {
            if (!alive.lock()) return;  // the pane is gone
            // Comes before the branches so that failure, empty list and success all enable the
            // button again.
            setLoading(false);
            if (const auto* failure = std::get_if<ModelCatalogError>(&result)) {
                showNote(UIStrings::t(LKey::loadModelsFailFmt, failure->reason()), NoteTone::orange);
                return;
            }
            const auto& ids = std::get<std::vector<std::string>>(result);
            // An empty answer leaves the present entries in the list.
            if (ids.empty()) {
                showNote(UIStrings::t(LKey::loadModelsEmpty), NoteTone::orange);
                return;
            }
            // Without an `order` function the ids are listed as received.
            SettingsControlFactory::replaceItems(comboBox, order ? order(ids) : ids);
            // Puts back the name held when the load began, even if the server does not list it.
            comboBox->setEditText(QString::fromStdString(current));
            showNote(ids.size() == 1 ? UIStrings::t(LKey::loadModelsDoneOne)
                                     : UIStrings::t(LKey::loadModelsDoneFmt, static_cast<int>(ids.size())),
                     NoteTone::secondary);
        },
        session);
}

}  // namespace qor
