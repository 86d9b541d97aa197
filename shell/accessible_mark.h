#pragma once
// A few widgets of Qt's own classes (labels, tool buttons) read differently
// from the rest of their class. Each carries a mark, a dynamic property,
// that our accessibility factory looks for; Qt's built-in interface serves
// every widget without one.
#include <QAccessible>
#include <QVariant>

class QWidget;

// Marks `widget` with `mark` = `value` and makes sure `factory` is
// installed. An interface that Qt made for the widget before it was marked
// is dropped, so that the next look-up asks the factory.
void markForAccessible(QWidget& widget, const char* mark, const QVariant& value, QAccessible::InterfaceFactory factory);
