#pragma once

#include "cards/card_scrap.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qor {

/// One entry of the scrap menu a card's reply field opens: an item that runs `action`, a
/// disabled heading or a separator.
struct ScrapMenuEntry {
    enum class Kind { item, heading, separator };
    Kind kind = Kind::item;
    std::string title;
    bool enabled = true;
    /// A file whose thumbnail the item shows (16 × 16), with its path as tool tip.
    std::filesystem::path image;
    std::string toolTip;
    std::function<void()> action;
};

/// The handlers the card centre gives a card's conversation: the reply field's send, its
/// attachments, its scrap button, and the highlights of the card's session.
struct CardConversationHandlers {
    std::function<void()> onSubmit;
    /// The field's attachments changed (their paths, in order).
    std::function<void(const std::vector<std::string>& paths)> onAttachmentsChange;
    /// The highlighter button asks for the scrap menu.
    std::function<std::vector<ScrapMenuEntry>()> scrapMenu;
    /// The session's stored highlights.
    std::function<std::vector<CardScrap>()> highlightSource;
    std::function<void(const CardScrap&)> onScrap;
    std::function<void(const std::string& id)> onScrapRemove;
    /// Escape in the field: the session's quick-reply window closes.
    std::function<void()> onLeave;
};

/// What the card centre needs of a card's reply field and conversation. The card window
/// implements it; the centre's tests use a fake.
/// Queue: main.
class CardConversation {
public:
    virtual ~CardConversation() = default;

    virtual void setConversationHandlers(CardConversationHandlers handlers) = 0;
    /// Whether the card has a reply field at all.
    virtual void setInputVisible(bool visible) = 0;
    virtual void setSendable(bool sendable) = 0;
    virtual bool canTakeInput() const = 0;
    virtual std::string inputText() const = 0;
    virtual std::vector<std::string> attachmentPaths() const = 0;
    virtual void addAttachmentPaths(const std::vector<std::string>& paths) = 0;
    virtual void removeAttachmentPath(const std::string& path) = 0;
    virtual void clearInput() = 0;
    virtual void insertInput(const std::string& text) = 0;
    /// Gives the reply field the keyboard focus.
    virtual void focusInput() = 0;
    /// Clears the page's highlights and marks the session's highlights again.
    virtual void refreshHighlights() = 0;
    virtual void scrollToScrap(const std::string& id) = 0;
};

}  // namespace qor
