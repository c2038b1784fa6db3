#pragma once

#include "platform/http/http_client.h"
#include "settings_window/server_pane_kit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qor {

/// The model row of a server pane: an editable combo box of model names, "Load Models" with
/// its spinner, and the note under them that keeps the result of the last load. A load asks
/// the server's model list through `ModelCatalog` off the main queue and fills the combo box
/// when the answer is back on the main queue; the chosen model never changes by a load.
/// Queue: main. Owned by value by its pane; a reply that arrives after it is gone is dropped.
class ModelListControl final {
public:
    /// The ids of a successful load, in the order the combo box lists them.
    using Order = std::function<std::vector<std::string>(const std::vector<std::string>& ids)>;
    /// The server and key a load asks with, read when the button is clicked.
    struct Request {
        std::string baseURL;
        std::string key;
    };

    /// `session`: the catalog's time-outs (tests shorten them).
    ModelListControl(std::vector<std::string> presets, std::string placeholder, Order order,
                     platform::HttpClientOptions session);
    ~ModelListControl();
    ModelListControl(const ModelListControl&) = delete;
    ModelListControl& operator=(const ModelListControl&) = delete;

    /// The row's control (combo box, button and spinner 8 apart, the note under them). Once.
    QWidget* build();

    /// Set by the pane: what the Load Models button asks with.
    std::function<Request()> request;
    /// Set by the pane: the note was shown or hidden (the pane's height may change).
    std::function<void()> onNoteShown;

    /// Starts a load (nothing while one runs): the button disabled, the spinner turning, the
    /// note saying "Loading…".
    void load(Request request);
    bool isLoading() const { return loading; }
    /// The note is hidden exactly when it is empty (after a reload).
    void refreshNoteVisibility();
    /// The typed model name, untrimmed.
    std::string text() const;

    QComboBox* comboBox = nullptr;  // child of the built control
    QLineEdit* field() const;       // the combo box's line edit
    QPushButton* loadButton = nullptr;
    QWidget* spinner = nullptr;
    QLabel* note = nullptr;

private:
    void setLoading(bool on);
    void showNote(const std::string& text, ServerPaneKit::NoteTone tone);

    const std::vector<std::string> presets;
    const std::string placeholder;
    const Order order;
    const platform::HttpClientOptions session;
    bool loading = false;
    std::shared_ptr<void> lifetime;  // weakly held by the reply; reset first in the destructor
};

}  // namespace qor
