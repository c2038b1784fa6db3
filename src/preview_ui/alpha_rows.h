#pragma once

#include <QRgb>

#include <cstdint>

namespace qor {

/// Row kernels of the contrast mask, on 8-bit alpha. Their arithmetic is the raster
/// engine's own (x × a / 255 as (t + t / 256 + 128) / 256, t = x × a), so an alpha built
/// here is the one Qt's painter would have drawn.
namespace AlphaRows {

/// The alpha of each premultiplied pixel at `opacity` (0–255): what drawing the pixels with
/// that opacity lays over what is there.
void alphaOf(const QRgb* from, std::uint8_t* to, int count, std::uint32_t opacity);
/// Source-over of `count` alphas onto `to`.
void blendOver(std::uint8_t* to, const std::uint8_t* from, int count);
/// The premultiplied `fill` at each alpha.
void tint(const std::uint8_t* from, QRgb* to, int count, QRgb fill);
/// Where the alphas stop being zero from the left ([0, count]) and from the right.
int firstInked(const std::uint8_t* row, int count);
int inkedEnd(const std::uint8_t* row, int first, int count);

}  // namespace AlphaRows

}  // namespace qor
