#pragma once

#include "agent/card_reply_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The reply field's answer to a key press.
enum class CardKeyAction { send, newline, pass, leave };

/// The reply text that goes from a card to a waiting agent (typed text plus one "첨부: " line per
/// attached file), the quoted form of a text put into a field, the short display form of a sent
/// reply, and the reply field's key mapping.
/// Queue: any (pure functions).
namespace CardComposer {

/// Key codes of the keyboard layer (the platform's virtual key codes).
inline constexpr std::uint16_t kKeyReturn = 36;
inline constexpr std::uint16_t kKeyPadEnter = 76;
inline constexpr std::uint16_t kKeyEscape = 53;

/// The prefix of an attachment line: "첨부: ".
inline constexpr std::string_view kAttachmentPrefix = "\xEC\xB2\xA8\xEB\xB6\x80: ";

/// The trimmed text (when not empty) and one attachment line per distinct non-empty path, in
/// order of first appearance, joined by "\n"; none when there is nothing to send.
std::optional<std::string> message(std::string_view text, const std::vector<std::string>& attachments);
/// Every line of the trimmed text prefixed with "> ", joined by "\n", with a final "\n"; ""
/// for blank text.
std::string quote(std::string_view text);
/// The text with every attachment line of an absolute path shortened to the file name.
std::string displayText(std::string_view text);
/// True for listening and working; false for resting and for no state.
bool canSend(std::optional<CardReplyState> state);
CardKeyAction action(std::uint16_t keyCode, bool shift, bool hasMarkedText);

}  // namespace CardComposer

}  // namespace qor
