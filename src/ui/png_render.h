#pragma once

#include <filesystem>

class QImage;
class QWidget;

namespace qor::ui {

/// Pictures of our views, drawn by Qt without a display (QT_QPA_PLATFORM=offscreen works).
/// Queue: main.
namespace PNGRender {

/// The widget drawn as it would be shown: its layout is settled first, then `QWidget::grab`.
QImage grab(QWidget& widget);
/// Writes the widget's picture as a PNG file (atomically); false with a log line on failure.
[[nodiscard]] bool write(QWidget& widget, const std::filesystem::path& path);
[[nodiscard]] bool write(const QImage& image, const std::filesystem::path& path);

}  // namespace PNGRender

}  // namespace qor::ui
