#pragma once
// The source list's control: Qt's list, with a focus rectangle that can be
// seen. The platform's style marks the focused entry faintly, and only
// after Tab, and marks nothing while the list is empty; like the list
// boxes of the desktop the program comes from, this one draws a dotted
// rectangle around the current entry, or around the first row's place
// when no entry is current, for as long as it has the focus.
#include <QListWidget>

class SourceListBox final : public QListWidget {
    Q_OBJECT
public:
    explicit SourceListBox(QWidget* parent = nullptr);

    // Where the focus rectangle goes, in the viewport's coordinates.
    QRect focusRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
