#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// What other applications have fetched of the pasteboard's contents since the clear that
/// gave them their change count.
struct PasteboardReads {
    int itemReads = 0;    // items handed to the application in front
    int targetReads = 0;  // lists of the types held, handed to any application
    // The clear or write made the contents known to other applications anew (they were someone
    // else's, or their types changed): toolkits that keep the list of types fetch it again.
    bool announced = false;
};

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
    /// What was fetched of the contents of change count `change`; nullopt when this pasteboard
    /// cannot see its readers, or `change` is no longer the current one.
    virtual std::optional<PasteboardReads> readsSince(std::int64_t change) const {
        (void)change;
        return std::nullopt;
    }
};

}  // namespace qor::platform
