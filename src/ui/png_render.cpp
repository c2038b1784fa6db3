#include "ui/png_render.h"

#include "platform/files/file_system.h"
#include "settings/log_line.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace qor::ui::PNGRender {

QImage grab(QWidget& widget) {
    widget.ensurePolished();
    if (QLayout* layout = widget.layout()) layout->activate();
    return widget.grab().toImage();
}

bool write(QWidget& widget, const std::filesystem::path& path) { return write(grab(widget), path); }

bool write(const QImage& image, const std::filesystem::path& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        logLine("PNG 저장 실패(그림 없음): " + path.string());
        return false;
    }
    std::string error;
    if (!platform::FileSystem::atomicWrite(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                           0644, &error)) {
        logLine("PNG 저장 실패: " + path.string() + " — " + error);
        return false;
    }
    return true;
}

}  // namespace qor::ui::PNGRender
