/*
 * Checks a posted QVariant map field by field and passes the text and its offsets to the attached
 * card. A post reaches the card only after attach() has been called and while the lifetime token
 * is alive.
 */
#include "cards_ui/card_highlight_proxy.h"

#include "cards_ui/answer_card.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace qor {

namespace {

// A fractional double is cut toward zero, so 12.7 gives 12; a type outside this list, such as a
// string, gives nullopt.
std::optional<std::int64_t> integer(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // UTF-16 offsets of a page block; anything else is not one.
        if (!std::isfinite(d) || d < 0 || d > 1e12) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

void CardHighlightProxy::attach(AnswerCard& owner, std::weak_ptr<int> alive) {
    card = &owner;
    cardAlive = std::move(alive);
}

void CardHighlightProxy::receive(const QVariant& body) const {
    // The raw card pointer says nothing about lifetime, so the token is tested before the card is
    // touched.
    if (!card || cardAlive.expired() || body.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap map = body.toMap();
    const QVariant msg = map.value(QStringLiteral("msg")), text = map.value(QStringLiteral("text"));
    const QVariant sel = map.value(QStringLiteral("sel"));
    const auto start = integer(map.value(QStringLiteral("start")));
    const auto end = integer(map.value(QStringLiteral("end")));
    if (msg.typeId() != QMetaType::QString || text.typeId() != QMetaType::QString || !start || !end) return;
    const QString copied = sel.typeId() == QMetaType::QString ? sel.toString() : text.toString();
    card->selectionReleased(msg.toString().toStdString(), *start, *end, text.toString().toStdString(),
                            copied.toStdString());
}

}  // namespace qor
