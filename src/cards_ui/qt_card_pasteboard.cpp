/*
 * Answers the card code's pasteboard questions from a QMimeData and passes a view's drag events on
 * to a sink. `enter` and `drop` wrap the event's data in a pasteboard on the stack and let the
 * sink's answer decide whether the event is accepted. Pictures leave `imagePNG` and `convertToPNG`
 * as PNG bytes by way of `decode` and `encodePNG`, where a failed decode travels as a null image
 * and ends as nullopt. No state is kept here: the sink pointer belongs to the view.
 */
#include "cards_ui/qt_card_pasteboard.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace qor {

namespace {

// A picture bigger than this in memory is not decoded (a bomb of a few bytes could ask for
// gigabytes).
constexpr int kImageAllocationLimitMB = 256;

// Null for a type outside these four; `data` relies on that to turn such types away.
const char* mimeFor(std::string_view type) {
    if (type == CardPasteboardType::png) return "image/png";
    if (type == CardPasteboardType::tiff) return "image/tiff";
    if (type == CardPasteboardType::jpeg) return "image/jpeg";
    if (type == CardPasteboardType::heic) return "image/heic";
    return nullptr;
}

std::optional<std::string> encodePNG(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return bytes.toStdString();
}

// Gives a null image when nothing could be read. With a null `format` the first reader already
// detects the format from the bytes, so a second try would add nothing.
QImage decode(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // In Qt 6 this limit is a static setting, shared by every QImageReader in the process.
    reader.setAllocationLimit(kImageAllocationLimitMB);
    QImage image = reader.read();
    if (!image.isNull() || !format) return image;
    // The type said one format and the bytes hold another: let the reader find out.
    buffer.seek(0);
    QImageReader guessing(&buffer);
    guessing.setAllocationLimit(kImageAllocationLimitMB);
    return guessing.read();
}

}  // namespace

std::vector<std::string> QtCardPasteboard::types() const {
    std::vector<std::string> out;
    const QList<QUrl> urls = mime.urls();
    // A dropped local file is listed as both fileURL and url, a web link as url alone.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); })) {
        out.emplace_back(CardPasteboardType::fileURL);
    }
    if (!urls.isEmpty()) out.emplace_back(CardPasteboardType::url);
    if (mime.hasText()) out.emplace_back(CardPasteboardType::plainText);
    bool png = false;
    for (std::string_view type : CardDropPayload::imageTypes()) {
        if (mime.hasFormat(QString::fromLatin1(mimeFor(type)))) {
            out.emplace_back(type);
            png = png || type == CardPasteboardType::png;
        }
    }
    // A picture held only as a Qt image is offered as PNG because `data` can encode it on request.
    // The flag keeps PNG from being listed twice when image/png is there as well.
    if (mime.hasImage() && !png) out.emplace_back(CardPasteboardType::png);
    return out;
}

std::vector<std::filesystem::path> QtCardPasteboard::fileURLs() const {
    std::vector<std::filesystem::path> out;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) out.emplace_back(url.toLocalFile().toStdString());
    }
    return out;
}

std::optional<std::string> QtCardPasteboard::string() const {
    if (!mime.hasText()) return std::nullopt;
    return mime.text().toStdString();
}

std::optional<std::string> QtCardPasteboard::firstURL() const {
    const QList<QUrl> urls = mime.urls();
    if (urls.isEmpty()) return std::nullopt;
    return urls.front().toString().toStdString();
}

std::optional<std::string> QtCardPasteboard::data(std::string_view type) const {
    const char* format = mimeFor(type);
    if (!format) return std::nullopt;
    // Bytes present under the asked format are handed over untouched, without decoding.
    if (mime.hasFormat(QString::fromLatin1(format))) return mime.data(QString::fromLatin1(format)).toStdString();
    if (type == CardPasteboardType::png && mime.hasImage()) return encodePNG(qvariant_cast<QImage>(mime.imageData()));
    return std::nullopt;
}

std::optional<std::string> QtCardPasteboard::imagePNG() const {
    if (mime.hasImage()) return encodePNG(qvariant_cast<QImage>(mime.imageData()));
    // The first format present decides: if its bytes fail to decode, the result is nullopt and the
    // next one is not tried.
    for (std::string_view type : {CardPasteboardType::png, CardPasteboardType::tiff}) {
        const QString format = QString::fromLatin1(mimeFor(type));
        if (!mime.hasFormat(format)) continue;
        return encodePNG(decode(mime.data(format), nullptr));
    }
    return std::nullopt;
}

std::optional<std::string> QtCardPasteboard::convertToPNG(std::string_view bytes, std::string_view type) const {
    // PNG and unlisted types get no format hint, so the reader detects the format from the
    // content.
    const char* format = type == CardPasteboardType::tiff ? "tiff"
                         : type == CardPasteboardType::jpeg ? "jpeg"
                         : type == CardPasteboardType::heic ? "heic"
                                                            : nullptr;
    return encodePNG(decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), format));
}

namespace CardDropForwarding {

// `stored` is the caller's own pointer, changed through the reference; a null sink also switches
// the view's drops off.
void setSink(QWidget& view, CardDropSink*& stored, CardDropSink* sink) {
    stored = sink;
    view.setAcceptDrops(sink != nullptr);
}

// Serves both enter and move events, since QDragEnterEvent derives from QDragMoveEvent. The sink
// is therefore asked again on every move, and its answer may change during one drag.
void enter(CardDropSink* sink, QDragMoveEvent& event) {
    if (!sink) {
        event.ignore();
        return;
    }
    const QtCardPasteboard pasteboard(*event.mimeData());
    if (sink->cardDropEntered(pasteboard) == CardDragOperation::copy) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
        return;
    }
    // A refused drag is still followed (the blocked hint shows while it hovers and goes when it
    // leaves); only the drop itself is not allowed.
    if (event.type() == QEvent::DragEnter) {
        event.setDropAction(Qt::IgnoreAction);
        event.accept();
        return;
    }
    event.ignore();
}

void leave(CardDropSink* sink) {
    if (sink) sink->cardDropExited();
}

void drop(CardDropSink* sink, QDropEvent& event) {
    if (!sink) {
        event.ignore();
        return;
    }
    const QtCardPasteboard pasteboard(*event.mimeData());
    // The sink does its work inside this call, while the event's data is still alive. The action
    // reported back is copy, so a drag source that deletes its original after a move keeps it.
    if (sink->cardDropPerform(pasteboard)) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
        return;
    }
    event.ignore();
}

}  // namespace CardDropForwarding

}  // namespace qor
