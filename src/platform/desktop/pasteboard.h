#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// The general pasteboard: typed items (plain text and others) and a change count that rises
/// with every clear.
/// Queue: any (implementations are thread-safe).
class Pasteboard {
public:
    static constexpr std::string_view plainTextType = "public.utf8-plain-text";

    virtual ~Pasteboard() = default;

    virtual std::int64_t changeCount() const = 0;
    /// The item of `type`, or nothing.
    virtual std::optional<std::string> stringForType(std::string_view type = plainTextType) const = 0;
    /// The types held, in the order they were set.
    virtual std::vector<std::string> types() const = 0;
    /// Removes every item; answers the new change count.
    virtual std::int64_t clearContents() = 0;
    /// Sets the item of `type`; false when the pasteboard refused it.
    virtual bool setString(std::string_view value, std::string_view type = plainTextType) = 0;
};

}  // namespace qor::platform
