#pragma once
// While it lives, drops every piece of user input to any of the program's
// windows: clicks, keys, the wheel, touches, drops and context menus. They
// are dropped, not held back, so nothing is replayed when it goes. Painting,
// exposes, the desktop's pings and close requests pass as always.
#include <QObject>

class InputBlocker final : public QObject {
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    static bool isUserInput(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
