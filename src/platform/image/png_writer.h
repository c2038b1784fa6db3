#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor::platform {

/// An 8-bit RGB picture, rows top to bottom, three bytes a pixel.
/// Queue: a plain value.
struct RGBImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3
};

/// The PNG file of `image` (8-bit RGB, no interlace); empty when the image is empty or its
/// pixels do not match its size.
std::string encodePNG(const RGBImage& image);

/// Writes `image` as a PNG file atomically (a temporary file beside it, then rename); false,
/// with one log line, when it cannot.
bool writePNG(const RGBImage& image, const std::filesystem::path& file);

}  // namespace qor::platform
