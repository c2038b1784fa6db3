#pragma once

#include "platform/desktop/running_application.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

/// Undoes the focus watch it stands for when it is destroyed.
class CardFocusWatch {
public:
    virtual ~CardFocusWatch() = default;
};

/// What ends a reply field's focus without the user sending or leaving. Each runs on the main
/// queue.
struct CardFocusWatchHandlers {
    /// A mouse-down in another application.
    std::function<void()> mouseDownElsewhere;
    /// A mouse-down in this application; `inPanel` is whether it hit the focused card's panel.
    std::function<void(bool inPanel)> mouseDownHere;
    /// The focused card's panel stopped being the key window.
    std::function<void()> resignedKey;
};

/// The card as the reply-field focus sees it: its panel, its reply text view and the field.
/// The card window implements it; tests use a fake.
/// Queue: main.
class CardFocusTarget {
public:
    virtual ~CardFocusTarget() = default;

    /// The project of the card's answer (may be empty).
    virtual std::string focusProject() const = 0;
    virtual bool isPanelKey() const = 0;
    virtual bool isTextFirstResponder() const = 0;
    virtual void makeTextFirstResponder() = 0;
    /// The panel's first responder becomes nothing when it is the reply text view.
    virtual void resignTextFirstResponder() = 0;
    virtual void setPanelAllowsKey(bool allows) = 0;
    virtual void makePanelKey() = 0;
    /// The field draws its focus ring while true.
    virtual void setFieldFocused(bool focused) = 0;
    virtual std::string fieldText() const = 0;
    /// Inserts at the field's insertion point, replacing the selection, like typing.
    virtual void insertFieldText(const std::string& text) = 0;
    /// Starts watching for the events that end the focus; the watch stops when the result dies.
    virtual std::unique_ptr<CardFocusWatch> watchFocus(CardFocusWatchHandlers handlers) = 0;
};

/// Whether ending the focus brings back the application that was in front before it began.
enum class CardFocusRestore { previousApp, none };

/// The one owner of the reply-field keyboard focus: lets exactly one card's panel become key,
/// remembers the application that was in front, gives the keyboard back when a reply is sent
/// or the user leaves, and ends by itself on a click elsewhere or when the panel resigns key.
/// While a field has the focus, dictated text goes into it (`insertDictation`).
/// Queue: main, apart from `isActive` and `projectName` (any thread, guarded by lock).
class CardInputFocus final {
public:
    /// Made on first use and kept for the life of the process.
    static CardInputFocus& shared();

    CardInputFocus();
    ~CardInputFocus();
    CardInputFocus(const CardInputFocus&) = delete;
    CardInputFocus& operator=(const CardInputFocus&) = delete;

    /// Gives the card's reply field the keyboard. On the focused card whose panel is key it only
    /// makes the text view first responder again.
    void begin(CardFocusTarget& card);
    /// Takes the focus away; nothing when no card has it.
    void end(CardFocusRestore restore);
    /// The card is going away: ends its focus without restoring and without touching it.
    void forget(CardFocusTarget& card);
    /// Puts dictated text, trimmed, into the focused field (one blank before it when the field's
    /// text ends in neither a blank nor a line feed). Nothing without focus or for blank text.
    void insertDictation(const std::string& text);

    bool isActive() const;
    /// The focused card's project; "" whenever `isActive` is false.
    std::string projectName() const;
    /// The card whose field has the focus, or null.
    CardFocusTarget* card() const { return focused; }

    /// This process's id, so the focus never remembers this application (default: getpid).
    std::function<int()> ownProcessID;

private:
    void setActive(bool active, const std::string& project);
    void release(CardFocusTarget& card);
    void installMonitors(CardFocusTarget& card);
    void removeMonitors();

    CardFocusTarget* focused = nullptr;
    std::optional<platform::RunningApplication> previousApp;
    std::unique_ptr<CardFocusWatch> watch;
    mutable std::mutex lock;
    bool active = false;   // guarded by lock
    std::string project;   // guarded by lock
    // Reset first in the destructor: the watch handlers hold it weakly.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace qor
