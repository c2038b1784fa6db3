#pragma once

#include <string>

namespace qor {

/// One message of an agent session's conversation.
struct TranscriptMessage {
    enum class Role { user, assistant };
    Role role = Role::user;
    std::string text;

    static const char* rawValue(Role role) { return role == Role::user ? "user" : "assistant"; }
    bool operator==(const TranscriptMessage&) const = default;
};

}  // namespace qor
