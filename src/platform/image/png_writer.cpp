/*
 * Turns an RGB picture into the bytes of a PNG file and can write them to disk. encodePNG checks
 * the size, puts a filter byte before each row, deflates the lot in one go and wraps the result in
 * three chunks through putChunk. Any failure there comes back as an empty string, which writePNG
 * logs and reports as false.
 */
#include "platform/image/png_writer.h"

#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"

#include <zlib.h>

namespace qor::platform {

namespace {

// Most significant byte first, whatever the host's order: 258 is appended as 00 00 01 02.
void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts `data` alone, while the checksum covers type and data together. `type` must
// have at least four characters.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    putBigEndian(out, static_cast<std::uint32_t>(
                          ::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string encodePNG(const RGBImage& image) {
    if (image.width <= 0 || image.height <= 0) return {};
    const std::size_t row = static_cast<std::size_t>(image.width) * 3;
    // A 2 by 2 picture needs exactly 12 bytes, which the row copies below rely on; with filter
    // bytes `raw` then holds 14.
    if (image.pixels.size() != row * static_cast<std::size_t>(image.height)) return {};
    // Each row starts with its filter type; 0 (none) keeps encoding a single pass.
    std::string raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + row * static_cast<std::size_t>(y), row);
    }
    uLongf packedSize = ::compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                    static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    // compress2 has replaced the upper bound with the real size; without the cut, padding zeros
    // would end up in IDAT.
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(image.width));
    putBigEndian(header, static_cast<std::uint32_t>(image.height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

bool writePNG(const RGBImage& image, const std::filesystem::path& file) {
    const std::string png = encodePNG(image);
    if (png.empty()) {
        log("PNG 저장 실패: 빈 그림 — " + file.string());
        return false;
    }
    if (!FileSystem::atomicWrite(file, png)) {
        log("PNG 저장 실패: " + file.string());
        return false;
    }
    return true;
}

}  // namespace qor::platform
