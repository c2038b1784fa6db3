#pragma once

#include "settings/lkey.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace qor {

/// Runs `onEvent` for every event of one type that reaches the objects it is installed on
/// (as an event filter), then lets the event go on.
/// Queue: main.
class EventWatcher final : public QObject {
public:
    EventWatcher(QEvent::Type type, std::function<void()> onEvent) : type(type), onEvent(std::move(onEvent)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type && onEvent) onEvent();
        return QObject::eventFilter(watched, event);
    }

private:
    const QEvent::Type type;
    std::function<void()> onEvent;
};

/// The object's class name without namespaces ("SettingsCardView", "QLabel"), also for our
/// classes, which carry no meta-object of their own.
std::string unqualifiedTypeName(const QObject* object);

/// The interface text of `key` (`UIStrings::t`) for a Qt view.
QString uiText(LKey key);

}  // namespace qor
