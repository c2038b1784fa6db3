#pragma once

#include <string>
#include <string_view>

namespace qor {

/// Masks secrets in terminal text before it is kept: values assigned to keys named like
/// secrets, web tokens, vendor API keys and access tokens, long hexadecimal digests and long
/// mixed-case Base64-like runs. Each masked part becomes "[가림]".
/// Queue: any (the compiled rules are built once, on first use, and only read afterwards).
namespace SecretRedactor {

inline constexpr std::string_view kMask = "[가림]";

/// `text` with every secret masked; text without any comes back unchanged. Never fails.
std::string redact(std::string_view text);

}  // namespace SecretRedactor

}  // namespace qor
