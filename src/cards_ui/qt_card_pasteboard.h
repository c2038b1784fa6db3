#pragma once

#include "cards/card_drop_payload.h"

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace qor {

/// The cards' pasteboard over Qt's clipboard or drag data. File URLs are read as paths only;
/// pictures are decoded by Qt's image readers (with a memory limit) only when asked to.
/// Qt carries no file promises, so there are none.
/// Queue: main. Holds the data by reference: it must outlive this object.
class QtCardPasteboard final : public CardPasteboard {
public:
    explicit QtCardPasteboard(const QMimeData& data) : mime(data) {}

    std::vector<std::string> types() const override;
    std::vector<std::filesystem::path> fileURLs() const override;
    std::optional<std::string> string() const override;
    std::optional<std::string> firstURL() const override;
    std::optional<std::string> data(std::string_view type) const override;
    std::optional<std::string> imagePNG() const override;
    std::optional<std::string> convertToPNG(std::string_view bytes, std::string_view type) const override;
    std::vector<std::shared_ptr<CardFilePromise>> filePromises() const override { return {}; }

private:
    const QMimeData& mime;
};

/// The drag handling every view that forwards drags to its card shares: entering and moving
/// answer the sink's `cardDropEntered`, leaving hides the overlay, dropping answers the sink's
/// `cardDropPerform`. Without a sink every drag is refused.
/// Queue: main.
namespace CardDropForwarding {

/// Sets the view's sink and whether it takes drops at all.
void setSink(QWidget& view, CardDropSink*& stored, CardDropSink* sink);
void enter(CardDropSink* sink, QDragMoveEvent& event);
void leave(CardDropSink* sink);
void drop(CardDropSink* sink, QDropEvent& event);

}  // namespace CardDropForwarding

}  // namespace qor
