/*
 * Builds a rounded chip for one attached path, with an icon, a name and a remove button. The icon,
 * the tooltip, the width and the shortened name are all derived from the stored path, which a
 * click on the button hands to the callback. The constructor gives the children their fonts before
 * it asks for the width. After that resizeEvent places them, and paintEvent draws only the
 * background behind them.
 */
#include "cards_ui/card_attach_chip.h"

#include "cards_ui/card_reply_fx_view.h"
#include "settings/ui_strings.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace qor {

namespace {

constexpr std::array<const char*, 9> kPictureExtensions = {"png", "jpg", "jpeg", "gif", "heic",
                                                           "tiff", "tif", "bmp", "webp"};
// Thumbnails are made from pictures up to this size only; bigger ones show their type's icon.
constexpr qint64 kMaxThumbnailBytes = 64ll * 1024 * 1024;

// Ignores case: "Photo.JPG" gives ".JPG", then "JPG", then "jpg", which is in the table. A name
// with no extension gives an empty string and matches nothing.
bool isPicture(const std::filesystem::path& url) {
    std::string ext = url.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // bytes of a non-ASCII name may have as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), ext) != kPictureExtensions.end();
}

/// A plain page with a folded corner, for types the icon theme does not know.
QPixmap documentIcon(int size, bool folder) {
    // Twice the size at a pixel ratio of 2, so a 16 point icon has 32 × 32 pixels while the
    // painter still works in 0 to 16.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    if (folder) {
        p.setPen(QPen(QColor(0x3B, 0x82, 0xD6), 1));
        p.setBrush(QColor(0x7F, 0xB5, 0xF0));
        p.drawRoundedRect(QRectF(1.5, s * 0.28, s - 3, s * 0.6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(1.5, s * 0.18, s * 0.4, s * 0.2), 1, 1);
        return pixmap;
    }
    QPainterPath page;
    page.moveTo(s * 0.2, 1);
    page.lineTo(s * 0.62, 1);
    page.lineTo(s * 0.82, s * 0.26);
    page.lineTo(s * 0.82, s - 1);
    page.lineTo(s * 0.2, s - 1);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x8A, 0x8A, 0x92), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(s * 0.62, 1), QPointF(s * 0.62, s * 0.26));
    p.drawLine(QPointF(s * 0.62, s * 0.26), QPointF(s * 0.82, s * 0.26));
    return pixmap;
}

}  // namespace

CardAttachChip::CardAttachChip(std::filesystem::path url, QWidget* parent) : QWidget(parent), file(std::move(url)) {
    icon = new QLabel(this);
    icon->setPixmap(thumbnail(file));
    icon->setScaledContents(true);
    name = new QLabel(this);
    QFont font = name->font();
    font.setPixelSize(11);
    name->setFont(font);
    name->setText(QString::fromStdString(file.filename().string()));
    remove = new QToolButton(this);
    remove->setText(QStringLiteral("✕"));
    remove->setAutoRaise(true);
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setToolTip(QString::fromStdString(UIStrings::t(LKey::cardAttachRemove)));
    QFont small = remove->font();
    small.setPixelSize(9);
    small.setBold(true);
    remove->setFont(small);
    connect(remove, &QToolButton::clicked, this, &CardAttachChip::removeClicked);
    setToolTip(QString::fromStdString(file.string()));
    setDark(false);
    resize(static_cast<int>(preferredWidth()), kHeight);
}

// Measures the full name, not the label's text, which resizeEvent may have shortened. A name 100
// wide gives 151; one 5 wide is raised to 60, and one 200 wide is held at 180 and gets elided.
double CardAttachChip::preferredWidth() const {
    const double text = std::ceil(QFontMetricsF(name->font()).horizontalAdvance(
        QString::fromStdString(file.filename().string())));
    return std::clamp(text + 27 + 4 + 16 + 4, 60.0, 180.0);
}

QPixmap CardAttachChip::thumbnail(const std::filesystem::path& url, int size) {
    const QString path = QString::fromStdString(url.string());
    const QFileInfo info(path);
    if (isPicture(url) && info.isFile() && info.size() <= kMaxThumbnailBytes) {
        QImageReader reader(path);
        reader.setAllocationLimit(64);
        // Knowing the size first lets the reader scale to twice the icon size: 4000 × 3000 fits
        // the 32 × 32 box as 32 × 24. If the size is unknown, the picture is read unscaled, within
        // the allocation limit.
        const QSize full = reader.size();
        if (full.isValid() && !full.isEmpty()) reader.setScaledSize(full.scaled(size * 2, size * 2, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull()) {
            QPixmap pixmap = QPixmap::fromImage(image);
            // Brings the longer side to `size` points: 32 pixels over 16 gives a ratio of 2. The
            // ratio never drops below 1.
            pixmap.setDevicePixelRatio(std::max(1.0, double(std::max(image.width(), image.height())) / size));
            return pixmap;
        }
    }
    // The type comes from the name alone: the file is never read for it.
    const bool folder = info.isDir();
    const QMimeType type = folder ? QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"))
                                  : QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull()) themed = QIcon::fromTheme(type.genericIconName());
    if (!themed.isNull()) return themed.pixmap(size, size);
    return documentIcon(size, folder);
}

void CardAttachChip::setDark(bool isDark) {
    dark = isDark;
    const QString fg = CardFXColours::label(dark).name();
    const QString muted = CardFXColours::secondaryLabel(dark).name();
    name->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(fg));
    remove->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;background:transparent}").arg(muted));
    update();
}

void CardAttachChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a point in on each side keeps the 1 point outline, which is centred on the path, inside
    // the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.fillPath(shape, CardFXColours::neutralChip(dark));
    painter.setPen(QPen(CardFXColours::line(dark), 1));
    painter.drawPath(shape);
}

void CardAttachChip::resizeEvent(QResizeEvent*) {
    const int h = height(), w = width();
    icon->setGeometry(6, (h - 16) / 2, 16, 16);
    remove->setGeometry(w - 20, (h - 16) / 2, 16, 16);
    // A chip 151 wide has its button at 131, leaving 102 for the name, 2 more than the 100 it was
    // sized for. The floor of 10 applies below a width of 59.
    const int nameWidth = std::max(remove->x() - 27 - 2, 10);
    const int nameHeight = static_cast<int>(std::ceil(name->sizeHint().height()));
    name->setGeometry(27, (h - nameHeight) / 2, nameWidth, nameHeight);
    // Shortened anew from the path each time, so a chip that grows gets back the characters an
    // earlier elision took out.
    const QString full = QString::fromStdString(file.filename().string());
    name->setText(QFontMetrics(name->font()).elidedText(full, Qt::ElideMiddle, nameWidth));
}

// The chip does not remove itself; that is left to the callback. It receives a reference to the
// chip's own member, which is valid only while the chip exists.
void CardAttachChip::removeClicked() {
    if (onRemove) onRemove(file);
}

}  // namespace qor
