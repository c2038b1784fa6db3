#pragma once

#include "platform/http/http_client.h"

#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace qor {

/// What a server pane's owner may set.
/// Queue: a plain value.
struct ServerPaneOptions {
    /// The model list's time-outs.
    platform::HttpClientOptions catalogSession{10.0, 10.0};
};

/// What the two server panes (Cloud, Polish) share besides their model list: the modal alert,
/// the masked key field and hint, the note colours, and storing a typed key.
/// Queue: main.
namespace ServerPaneKit {

/// The colour a status or note label shows its text in.
enum class NoteTone { secondary, green, orange };

/// Width of the panes' key, URL and prompt fields.
inline constexpr int kFieldWidth = 250;
/// The widest a field grows to show its placeholder whole: within a card's inner width (its
/// row then puts the title above the field).
inline constexpr int kWideFieldWidth = 400;

/// An application-modal alert with `title` as message, `body` as informative text and one OK
/// button; returns when it is dismissed.
void alert(const std::string& title, const std::string& body);
/// A key entry field `kFieldWidth` wide whose text is never shown (dots), copied or offered to
/// input methods.
QLineEdit* makeKeyField();
/// The empty, hidden note under a key field (secondary colour, one line).
QLabel* makeKeyHintLabel();
/// The key field's placeholder: that the stored key is kept while one is, else the key's form.
/// The field widens to show it whole; where even `kWideFieldWidth` is too narrow, it shows the
/// key's form and the tool tip the whole text (the hint under the field names the stored key).
void setKeyPlaceholder(QLineEdit* field, bool keyStored);
/// The field's text trimmed of white space and line breaks.
std::string trimmedText(const QLineEdit* field);
/// "API Key (sk-…abcd)": the stored key only ever in its masked form.
std::string maskedKeyHint(std::string_view key);
/// Sets the label's text and hides it exactly when that text is empty.
void showNote(QLabel* label, const std::string& text);
void setTone(QLabel* label, NoteTone tone);
/// Appends the note that keys last only for this run (orange) to a card's rows when the
/// keychain in use keeps them in memory only; nothing otherwise.
void addMemoryOnlyKeyNote(std::vector<QWidget*>& rows);
/// Stores a typed key through `setKey` (the cloud or the polish key store's). On refusal shows
/// the key-save alert, whose body says why when the key holds control characters, and answers
/// false.
[[nodiscard]] bool storeTypedKey(const std::string& key, bool (*setKey)(std::string_view));

}  // namespace ServerPaneKit

}  // namespace qor
