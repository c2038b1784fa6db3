#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

/// SHA-256 (FIPS 180-4), fed piece by piece: what the model hub announces for every large file
/// it serves, and what a downloaded or cached model is checked against before it is used.
/// Queue: owned by one caller at a time.
class Sha256 final {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    /// The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
    std::string finishHex();

    static std::string hexOf(std::string_view bytes);
    /// The digest of a whole file, nullopt when it cannot be read; `stop` (when given) is asked
    /// between pieces and ends the reading with nullopt when it says so.
    static std::optional<std::string> ofFile(const std::filesystem::path& path, const bool* stop = nullptr);
    /// True for 64 hexadecimal digits (either case).
    static bool isHexDigest(std::string_view text);

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state;
    std::array<std::uint8_t, 64> buffer{};
    std::size_t buffered = 0;
    std::uint64_t totalBytes = 0;
};

}  // namespace qor::platform
