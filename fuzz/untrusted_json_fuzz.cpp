// Peer JSON as the hook handler and the tool server read it. Invariants: text the parser takes
// as it is needs no mending; nothing nested past the limit becomes a value; the exact text of a
// parsed object's "id" is itself one JSON value; shortening to any size that it reports as
// reached gives a compact form that long at most, still valid UTF-8, and a size it cannot
// reach leaves the value as it was.
#include "agent/untrusted_json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace U = qor::UntrustedJSON;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // (The parser ends its input at a NUL byte outside a string; such texts prove nothing here.)
    if (text.find('\0') == std::string_view::npos && U::nestingDepth(text) <= U::kMaxDepth &&
        nlohmann::json::accept(text) && U::mend(text)) {
        std::abort();
    }
    nlohmann::json value = U::parse(text);
    if (value.is_discarded()) return 0;
    if (U::nestingDepth(text) > U::kMaxDepth) std::abort();
    if (value.is_object()) {
        if (const auto raw = U::rawMember(text, "id")) {
            if (U::parse(*raw).is_discarded()) std::abort();
        }
    }
    const std::size_t limit = size / 2;
    const nlohmann::json before = value;
    if (U::shortenToFit(value, limit)) {
        const std::string written = value.dump();  // throws on invalid UTF-8
        if (written.size() > limit) std::abort();
    } else if (value != before) {
        std::abort();
    }
    return 0;
}
