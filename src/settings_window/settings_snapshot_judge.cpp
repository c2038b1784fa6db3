/*
 * Renders the settings window to a picture and judges from its pixels whether the window was
 * really drawn. `render` lays out and grabs the content; `judge` samples the sidebar, the area
 * right of it and the current section's form, and collects a reason for each check that fails. A
 * region's measure is its ink, the share of sampled pixels that stand out from its commonest
 * colour, so a blank region scores near zero whatever its background. `blankControlPasses` tests
 * the judge itself by hiding a section and expecting a failed verdict. Pending layout must be
 * settled with `redisplay` before a picture is taken after a change.
 */
#include "settings_window/settings_preview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QWidget>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qor::SettingsPreview {

namespace {

constexpr std::array<int, 3> kLightAccent = {124, 92, 255};
constexpr std::array<int, 3> kDarkAccent = {155, 130, 255};

struct BitmapLayout {
    int bitsPerSample = 8;
    int samplesPerPixel = 4;
    bool rgbBytes = true;  // the first three bytes of a pixel are R, G, B
};

// Sorts formats into three groups for `stats`: bytes already in R, G, B order are read directly,
// 8-bit colour in another order is converted first, and wide or single-channel formats are not
// measured. The default matters for the common 32-bit formats, which lie in memory as B, G, R, A
// on little-endian machines.
BitmapLayout layoutOf(QImage::Format format) {
    switch (format) {
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888_Premultiplied:
            return {8, 4, true};
        case QImage::Format_RGB888:
            return {8, 3, true};
        case QImage::Format_RGBA64:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_RGBA16FPx4:
        case QImage::Format_RGBX16FPx4:
        case QImage::Format_RGBA16FPx4_Premultiplied:
            return {16, 4, false};
        case QImage::Format_RGBA32FPx4:
        case QImage::Format_RGBX32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied:
            return {32, 4, false};
        case QImage::Format_Grayscale8:
        case QImage::Format_Alpha8:
            return {8, 1, false};
        case QImage::Format_Grayscale16:
            return {16, 1, false};
        default:
            // Other 8-bit formats keep their channels in another byte order: converted first.
            return {8, 4, false};
    }
}

// The largest difference of the three channels, not their sum: (120, 90, 250) against the light
// accent (124, 92, 255) gives 5.
int maxChannelDifference(const unsigned char* pixel, const std::array<int, 3>& colour) {
    return std::max({std::abs(pixel[0] - colour[0]), std::abs(pixel[1] - colour[1]), std::abs(pixel[2] - colour[2])});
}

// Both appearances' accents are accepted, so the caller need not know which one the picture shows.
bool isAccent(const unsigned char* pixel) {
    if (maxChannelDifference(pixel, kLightAccent) < kAccentTolerance + 1) return true;
    return maxChannelDifference(pixel, kDarkAccent) <= kAccentTolerance;
}

// Keeps the top five bits of each channel, so near shades share a key. (124, 92, 255) becomes 15,
// 11 and 31, giving 15 * 1024 + 11 * 32 + 31 = 15743.
int colourKey(const unsigned char* pixel) { return ((pixel[0] >> 3) << 10) | ((pixel[1] >> 3) << 5) | (pixel[2] >> 3); }

// Needs 8-bit pixels that start with R, G, B, which `stats` ensures. It makes two passes because
// ink can be counted only once the background is known, and both must visit the same grid or the
// share would be wrong. Empty results mean no ink and no accent.
RegionStats sampleRGB(const QImage& image, const QRectF& rect) {
    RegionStats result;
    if (image.isNull() || !image.constBits()) return result;
    // The rectangle is clamped to the picture, since pixels are read by raw address. Fractions are
    // cut off: 10.6 to 20.9 covers columns 10 to 19.
    const int x0 = static_cast<int>(std::max(rect.left(), 0.0));
    const int x1 = static_cast<int>(std::min(static_cast<double>(image.width()), rect.right()));
    const int y0 = static_cast<int>(std::max(rect.top(), 0.0));
    const int y1 = static_cast<int>(std::min(static_cast<double>(image.height()), rect.bottom()));
    if (x1 - x0 <= 1 || y1 - y0 <= 1) return result;
    const BitmapLayout layout = layoutOf(image.format());
    const int bytesPerPixel = layout.samplesPerPixel;
    const auto* bits = image.constBits();
    // Rows may be padded to an alignment, so the row step is taken from the image and not worked
    // out from the width.
    const qsizetype bytesPerRow = image.bytesPerLine();
    // One byte per sample is assumed, so samples per pixel equals bytes per pixel; this would not
    // hold for 16-bit formats.
    const auto pixelAt = [&](int x, int y) { return bits + y * bytesPerRow + x * bytesPerPixel; };

    // 15-bit colour keys: a flat histogram instead of a map.
    std::vector<int> histogram(1 << 15, 0);
    for (int y = y0; y < y1; y += kSampleStep) {
        for (int x = x0; x < x1; x += kSampleStep) {
            const unsigned char* pixel = pixelAt(x, y);
            ++histogram[static_cast<std::size_t>(colourKey(pixel))];
            ++result.samples;
            if (isAccent(pixel)) ++result.accentMatches;
        }
    }
    if (result.samples == 0) return result;
    // Ties go to the lowest key.
    const auto commonest = std::max_element(histogram.begin(), histogram.end());
    const int key = static_cast<int>(commonest - histogram.begin());
    // The dropped low bits come back as zero, so a true background pixel may differ by up to 7 in
    // a channel: white, 255, is restored as 248. `kInkDifference` has to stay at 7 or above for a
    // plain ground to count as empty.
    const std::array<int, 3> background = {((key >> 10) & 31) << 3, ((key >> 5) & 31) << 3, (key & 31) << 3};
    int ink = 0;
    for (int y = y0; y < y1; y += kSampleStep) {
        for (int x = x0; x < x1; x += kSampleStep) {
            if (maxChannelDifference(pixelAt(x, y), background) > kInkDifference) ++ink;
        }
    }
    result.ink = static_cast<double>(ink) / result.samples;
    return result;
}

}  // namespace

std::string percentText(double fraction) { return fmt::format("{:.2f}%", fraction * 100); }

std::optional<QImage> render(const SettingsWindowController& controller) {
    QWidget* content = controller.hostView();
    if (!content || content->width() < 1 || content->height() < 1) return std::nullopt;
    // Geometry must be current before the grab, or the picture would show stale positions.
    SettingsWindowController::layoutSubtree(content);
    const QPixmap drawn = content->grab();
    if (drawn.isNull()) return std::nullopt;
    QImage image(content->size(), QImage::Format_RGBA8888);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::white);
    QPainter painter(&image);
    // A grab on a high-density screen has more pixels than points. Drawing it into a rectangle of
    // the content's size brings it back to one pixel per point, the width `judge` expects.
    painter.drawPixmap(QRect(QPoint(0, 0), content->size()), drawn);
    // Painting has to finish before the image is handed out.
    painter.end();
    return image;
}

RegionStats stats(const QImage& image, const QRectF& rect) {
    if (image.isNull()) return {};
    const BitmapLayout layout = layoutOf(image.format());
    if (layout.bitsPerSample == 8 && layout.samplesPerPixel >= 3 && !layout.rgbBytes) {
        return sampleRGB(image.convertToFormat(QImage::Format_RGBA8888), rect);
    }
    // Wide and single-channel formats give empty statistics, since their bytes cannot be compared
    // with the accent or background triples.
    if (!layout.rgbBytes) return {};
    return sampleRGB(image, rect);
}

// Finds where the current section's form is on screen, in picture pixels. It starts from the
// section's container, narrows to the form and then to the content, and returns none when what is
// left is a point or less in either direction.
std::optional<QRectF> sectionSampleRect(const SettingsWindowController& controller, double scale) {
    QWidget* content = controller.hostView();
    const auto container = controller.sectionContainers().find(controller.currentSection());
    if (!content || container == controller.sectionContainers().end()) return std::nullopt;
    QWidget* holder = container->second;
    // `mapTo` needs the content to be an ancestor, so a container that sits in another window is
    // refused before any mapping.
    if (holder->window() != content->window()) return std::nullopt;
    QWidget* visibleArea = holder;
    // A scroll area is measured by its viewport; a form taller than that has parts that are not in
    // the picture.
    if (auto* scroll = qobject_cast<QScrollArea*>(holder)) visibleArea = scroll->viewport();
    QRectF area(visibleArea->mapTo(content, QPoint(0, 0)), QSizeF(visibleArea->size()));
    if (const auto body = controller.sectionViews().find(controller.currentSection());
        body != controller.sectionViews().end()) {
        QWidget* form = body->second;
        if (form->window() == content->window() && form->width() > 1 && form->height() > 1) {
            const QRectF formArea(form->mapTo(content, QPoint(0, 0)), QSizeF(form->size()));
            const QRectF both = area.intersected(formArea);
            // If the form barely overlaps the container, the container's area stays in use, and
            // the judge then measures what is visible there.
            if (both.width() > 1 && both.height() > 1) area = both;
        }
    }
    area = area.intersected(QRectF(content->rect()));
    if (area.width() <= 1 || area.height() <= 1) return std::nullopt;
    // Qt's y grows downwards like the picture's: only the scale applies.
    return QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
}

Verdict judge(const QImage& image, const SettingsWindowController& controller) {
    Verdict verdict;
    const QWidget* content = controller.hostView();
    const int width = image.width();
    const int height = image.height();
    if (!content || image.isNull() || width < 1 || height < 1) {
        verdict.reasons.push_back("빈 비트맵");
        return verdict;
    }
    const int expected = static_cast<int>(std::lround(content->width()));
    if (expected >= 1 && std::abs(width - expected) >= kWidthTolerance) {
        verdict.reasons.push_back("이미지 폭 " + std::to_string(width) + " ≠ 창 콘텐츠 폭 " + std::to_string(expected));
    }
    const BitmapLayout layout = layoutOf(image.format());
    if (layout.bitsPerSample != 8 || layout.samplesPerPixel < 3 || !image.constBits()) {
        // Replaces the reasons gathered so far, including a width mismatch, because nothing can be
        // measured in such a picture.
        verdict.reasons = {"판정 불가 비트맵(bps=" + std::to_string(layout.bitsPerSample) +
                           " spp=" + std::to_string(layout.samplesPerPixel) + ")"};
        return verdict;
    }
    // Converts points to picture pixels; 1 for a picture made by `render` of the same content. The
    // lower bound of 1 avoids dividing by zero.
    const double scale = static_cast<double>(width) / std::max(expected, 1);
    const int sidebarEdge = static_cast<int>(std::lround(kSidebarWidth * scale));
    // The sidebar sample stops `kEdgeMargin` short of the border and the right one starts as far
    // beyond it, so neither picks up pixels from across the edge.
    const RegionStats sidebar = stats(image, QRectF(0, 0, std::max(sidebarEdge - kEdgeMargin, 1), height));
    // In a picture narrower than the sidebar this leaves a strip one pixel wide, which `sampleRGB`
    // turns down, so the right side reads as zero ink.
    const int rightX = std::min(sidebarEdge + kEdgeMargin, width - 1);
    const RegionStats right = stats(image, QRectF(rightX, 0, width - rightX, height));
    // Stays zero when the form cannot be located, so the ink check below sees an empty section
    // too.
    double sectionInk = 0;
    if (const auto body = sectionSampleRect(controller, scale)) sectionInk = stats(image, *body).ink;
    else verdict.reasons.push_back("현재 섹션 폼을 화면에서 찾지 못함");

    if (sidebar.ink < kSidebarMinInk) verdict.reasons.push_back("사이드바가 비어 있음(내용 " + percentText(sidebar.ink) + ")");
    if (right.ink < kRightMinInk) verdict.reasons.push_back("우측 영역이 비어 있음(내용 " + percentText(right.ink) + ")");
    if (sectionInk < kSectionMinInk) verdict.reasons.push_back("섹션 본문이 비어 있음(내용 " + percentText(sectionInk) + ")");
    for (std::string& clipped : clippedTexts(controller)) verdict.reasons.push_back(std::move(clipped));
    // Accent in the sidebar stands for the selected entry's rectangle. The count is of samples on
    // the grid, not of all pixels, so `kMinAccentPixels` depends on `kSampleStep`. Even with
    // enough accent, one earlier reason is enough to fail the verdict.
    if (sidebar.accentMatches >= kMinAccentPixels) {
        verdict.ok = verdict.reasons.empty();
    } else {
        verdict.reasons.push_back("선택 항목 액센트 없음(" + std::to_string(sidebar.accentMatches) + "px)");
        verdict.ok = false;
    }
    verdict.sidebarInk = sidebar.ink;
    verdict.contentInk = right.ink;
    verdict.sectionInk = sectionInk;
    verdict.accentPixels = sidebar.accentMatches;
    return verdict;
}

void redisplay(SettingsWindowController& controller) {
    QWidget* content = controller.hostView();
    if (!content) return;
    // Rows that grew (a note shown, a text set) have asked for a new layout by posted events;
    // each answer may post the next one up the tree, so they are delivered a few times over.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        SettingsWindowController::layoutSubtree(content);
    }
    SettingsWindowController::invalidateSettingsSubtree(content);
}

// Shows two sections in turn, hides the container of each and requires the judge to reject the
// picture. A missing container or a failed render counts as not passing. The controller is left on
// the section it showed before, also when the loop stops early.
bool blankControlPasses(SettingsWindowController& controller) {
    const SettingsSection remembered = controller.currentSection();
    bool passes = true;
    for (const SettingsSection section : {SettingsSection::general, SettingsSection::vocab}) {
        controller.showSection(section);
        const auto found = controller.sectionContainers().find(section);
        if (found == controller.sectionContainers().end()) {
            passes = false;
            break;
        }
        QWidget* container = found->second;
        // `isHidden` reports the widget's own hidden flag, unlike `isVisible`, which is also false
        // when a parent is not shown.
        const bool wasHidden = container->isHidden();
        container->hide();
        redisplay(controller);
        const auto picture = render(controller);
        const bool caught = picture && !judge(*picture, controller).ok;
        // Restored before the result is looked at, so that leaving the loop cannot leave the
        // section hidden.
        container->setHidden(wasHidden);
        redisplay(controller);
        if (!caught) {
            passes = false;
            break;
        }
    }
    controller.showSection(remembered);
    redisplay(controller);
    return passes;
}

}  // namespace qor::SettingsPreview
