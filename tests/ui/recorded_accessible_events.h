#pragma once
// Stands in for a screen reader's bridge while it lives: every event the
// window sends is kept.
#include <QAccessible>
#include <QAccessibleEvent>
#include <QVariant>

#include <vector>

#include "accessible_events.h"

class RecordedAccessibleEvents {
public:
    struct Event {
        QObject* object;
        QAccessible::Event type;
        int position;    // the caret's, for a caret move
        QVariant value;  // the new value, for a value change
    };

    RecordedAccessibleEvents()
    {
        current() = this;
        velmor::divertAccessibleEvents(&keep);
    }
    ~RecordedAccessibleEvents()
    {
        velmor::divertAccessibleEvents(nullptr);
        current() = nullptr;
    }
    RecordedAccessibleEvents(const RecordedAccessibleEvents&) = delete;
    RecordedAccessibleEvents& operator=(const RecordedAccessibleEvents&) = delete;

    // The events of `type` about `object`.
    std::vector<Event> of(const QObject* object, QAccessible::Event type) const
    {
        std::vector<Event> found;
        for (const Event& event : events)
            if (event.object == object && event.type == type)
                found.push_back(event);
        return found;
    }

    std::vector<Event> events;

private:
    static RecordedAccessibleEvents*& current()
    {
        static RecordedAccessibleEvents* events = nullptr;
        return events;
    }

    static void keep(QAccessibleEvent* event)
    {
        Event kept{event->object(), event->type(), -1, {}};
        if (event->type() == QAccessible::TextCaretMoved)
            kept.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        if (event->type() == QAccessible::ValueChanged)
            kept.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
        current()->events.push_back(kept);
    }
};
