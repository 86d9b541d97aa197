#pragma once
// Where the window's own accessibility events go: to Qt, which hands them
// to a screen reader's bridge while one listens. A test, which has no
// bridge, puts a recorder in Qt's place.
#include <QAccessibleEvent>

namespace velmor {

using AccessibleEventSink = void (*)(QAccessibleEvent* event);

// Whether anyone listens: Qt with a bridge, or a recorder. Events cost
// their offsets to make, so none is made for no one.
bool accessibleEventsHeard();
void sendAccessibleEvent(QAccessibleEvent& event);
// Sends every event to `sink` instead of Qt, until called with nullptr.
void divertAccessibleEvents(AccessibleEventSink sink);

}  // namespace velmor
