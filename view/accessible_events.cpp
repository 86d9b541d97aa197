/*
 * Sends each accessibility event to the diverted sink while one is set, else to Qt; the sink lives
 * in a function-local static.
 */
#include "accessible_events.h"

namespace velmor {
namespace {

AccessibleEventSink& diverted()
{
    static AccessibleEventSink sink = nullptr;
    return sink;
}

}  // namespace

bool accessibleEventsHeard()
{
    return diverted() || QAccessible::isActive();
}

void sendAccessibleEvent(QAccessibleEvent& event)
{
    if (diverted())
        diverted()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

void divertAccessibleEvents(AccessibleEventSink sink)
{
    diverted() = sink;
}

}  // namespace velmor
