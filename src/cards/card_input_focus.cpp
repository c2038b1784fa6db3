/*
 * Hands the keyboard to one card's reply field at a time and gives it back. begin releases the
 * card focused before, stores the new one and arms a watch, whose handlers call end on a click
 * elsewhere or when the panel loses key. The card is held as a plain pointer, so its focus must be
 * ended or forgotten before it is destroyed. The active flag and project name are copies kept
 * behind the lock, so other threads never touch the card.
 */
#include "cards/card_input_focus.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <unistd.h>


namespace qor {

CardInputFocus& CardInputFocus::shared() {
    // Never destroyed on purpose: cards may still end their focus while the process exits.
    static CardInputFocus* const instance = new CardInputFocus();
    return *instance;
}

CardInputFocus::CardInputFocus() : ownProcessID([] { return static_cast<int>(::getpid()); }) {}

CardInputFocus::~CardInputFocus() {
    lifetime.reset();
    watch.reset();
}

void CardInputFocus::begin(CardFocusTarget& card) {
    // A focused card whose panel is no longer key takes the full path below: it is released and
    // set up again.
    if (focused == &card && card.isPanelKey()) {
        if (!card.isTextFirstResponder()) card.makeTextFirstResponder();
        return;
    }
    const bool hadFocus = focused != nullptr;
    if (hadFocus) release(*focused);
    if (!hadFocus) {
        // Moving from card to card keeps the application remembered when the focus first began.
        previousApp = platform::Desktop::current().workspace().frontmostApplication();
        // With this application itself in front there is nothing to go back to, so end will
        // activate nothing.
        if (previousApp && previousApp->pid == ownProcessID()) previousApp.reset();
    }
    // Set before the panel becomes key: the old card's watch is still armed then, and its
    // resignedKey handler ends the focus only while focused is still the old card.
    focused = &card;
    setActive(true, card.focusProject());
    card.setPanelAllowsKey(true);
    card.makePanelKey();
    card.makeTextFirstResponder();
    card.setFieldFocused(true);
    installMonitors(card);
    const std::string appName = previousApp && previousApp->localizedName && !previousApp->localizedName->empty()
                                    ? *previousApp->localizedName
                                    : std::string("-");
    logLine("카드 입력칸 포커스: " + card.focusProject() + " (돌아갈 앱 " + appName + ")");
}

void CardInputFocus::release(CardFocusTarget& card) {
    card.setFieldFocused(false);
    if (card.isTextFirstResponder()) card.resignTextFirstResponder();
    card.setPanelAllowsKey(false);
}

void CardInputFocus::end(CardFocusRestore restore) {
    if (!focused) return;
    CardFocusTarget& card = *focused;
    release(card);
    // Cleared before another application is activated, so a loss of key caused by that finds no
    // focus to end.
    focused = nullptr;
    setActive(false, "");
    removeMonitors();
    if (restore == CardFocusRestore::previousApp && previousApp) {
        // A quit application is no longer running: activate answers false and nothing happens.
        (void)platform::Desktop::current().workspace().activate(previousApp->pid);
    }
    previousApp.reset();
}

void CardInputFocus::forget(CardFocusTarget& card) {
    // A card without the focus changes nothing here, so a closing card need not check first.
    if (focused != &card) return;
    focused = nullptr;
    setActive(false, "");
    removeMonitors();
    previousApp.reset();
}

void CardInputFocus::insertDictation(const std::string& text) {
    if (!focused) return;
    const std::string trimmed = platform::Text::trim(text);
    if (trimmed.empty()) return;
    const std::string current = focused->fieldText();
    // " world " after "hello" goes in as " world", after "hello " as "world".
    const bool needsBlank = !current.empty() && current.back() != ' ' && current.back() != '\n';
    focused->insertFieldText((needsBlank ? " " : "") + trimmed);
    logLine("받아쓰기 → 카드 입력칸: " + std::to_string(platform::Text::graphemeCount(trimmed)) + "자");
}

bool CardInputFocus::isActive() const {
    std::lock_guard guard(lock);
    return active;
}

std::string CardInputFocus::projectName() const {
    std::lock_guard guard(lock);
    return project;
}

void CardInputFocus::setActive(bool isOn, const std::string& name) {
    // Both fields change under one lock, but isActive and projectName lock separately, so the
    // focus may change between the two calls.
    std::lock_guard guard(lock);
    active = isOn;
    project = isOn ? name : std::string();
}

void CardInputFocus::installMonitors(CardFocusTarget& card) {
    removeMonitors();
    std::weak_ptr<int> alive = lifetime;
    CardFocusWatchHandlers handlers;
    handlers.mouseDownElsewhere = [this, alive] {
        // end runs as a later task, so the token is checked inside it, when this object may
        // already be gone.
        platform::DispatchQueue::main().async([this, alive] {
            if (!alive.expired()) end(CardFocusRestore::none);
        });
    };
    handlers.mouseDownHere = [this, alive](bool inPanel) {
        if (!alive.expired() && !inPanel) end(CardFocusRestore::none);
    };
    CardFocusTarget* watched = &card;
    handlers.resignedKey = [this, alive, watched] {
        if (!alive.expired() && focused == watched) end(CardFocusRestore::none);
    };
    watch = card.watchFocus(std::move(handlers));
}

void CardInputFocus::removeMonitors() { watch.reset(); }

}  // namespace qor
