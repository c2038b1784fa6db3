#pragma once

#include "agent/card_reply_model.h"

#include <optional>
#include <string>
#include <vector>

namespace qor {

/// A spoken request to send the newest highlight, and the words spoken with it.
struct AgentScrapRequest {
    bool matched = false;
    std::string extra;
};

/// What the agent bridge reaches in the answer cards: posting a finished answer, a prompt typed
/// in the terminal, the live words of a reply being spoken, the newest highlight, and the reply
/// field that has the keyboard focus. The card area implements it; the application wires it.
/// Queue: any for `post`, `terminalPrompt`, `voiceText`, `matchScrap`, `hasLastScrap`,
/// `fieldFocused`, `focusedProject` and `composeReply` (each returns at once and moves window
/// work to the main queue); main for `sendLastScrap` and `insertDictation`.
class AgentCardCenter {
public:
    virtual ~AgentCardCenter() = default;

    virtual void post(const std::optional<std::string>& sessionID, const std::optional<std::string>& cwd,
                      const std::string& markdown, const std::optional<std::string>& transcriptPath) = 0;
    virtual void terminalPrompt(const std::string& key, const std::optional<std::string>& cwd,
                                const std::string& text, const std::optional<std::string>& transcriptPath,
                                bool openIfClosed) = 0;
    /// The words after those already committed of an utterance routed to a card.
    virtual void voiceText(const std::string& text) = 0;
    virtual AgentScrapRequest matchScrap(const std::string& text) = 0;
    virtual bool hasLastScrap() = 0;
    /// True when the newest highlight was sent, with `extra` after it.
    virtual bool sendLastScrap(const std::string& extra) = 0;
    /// A card's reply field has the keyboard focus.
    virtual bool fieldFocused() = 0;
    /// The project of the focused card ("" when none).
    virtual std::string focusedProject() = 0;
    virtual void insertDictation(const std::string& text) = 0;
    /// The reply text of a spoken reply that carries the reply field's attachments.
    virtual std::optional<std::string> composeReply(std::string_view text,
                                                    const std::vector<std::string>& attachments) = 0;
};

/// The cards of a build without answer cards: nothing is shown, no field has the focus, there
/// is no highlight and attachments never go along.
/// Queue: any (stateless).
class UnwiredAgentCardCenter final : public AgentCardCenter {
public:
    void post(const std::optional<std::string>&, const std::optional<std::string>&, const std::string&,
              const std::optional<std::string>&) override {}
    void terminalPrompt(const std::string&, const std::optional<std::string>&, const std::string&,
                        const std::optional<std::string>&, bool) override {}
    void voiceText(const std::string&) override {}
    AgentScrapRequest matchScrap(const std::string&) override { return {}; }
    bool hasLastScrap() override { return false; }
    bool sendLastScrap(const std::string&) override { return false; }
    bool fieldFocused() override { return false; }
    std::string focusedProject() override { return {}; }
    void insertDictation(const std::string&) override {}
    std::optional<std::string> composeReply(std::string_view, const std::vector<std::string>&) override {
        return std::nullopt;
    }
};

}  // namespace qor
