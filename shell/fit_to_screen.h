#pragma once
// Dialogs and boxes that fit the screen they open on. Qt sizes a file
// dialog for a roomy desktop and a message box for its text; on a small
// screen, or at a large scale factor, either can reach past the screen's
// edge and hide its buttons.
#include <QMargins>
#include <QWidget>

class QShowEvent;

// The frame the window manager puts around `window`: its own once it has
// been shown, else that of another visible window of the program, else none.
QMargins windowFrame(const QWidget& window);

// The room for the contents of the top-level `window` on its screen: the
// available area less the window's frame. Empty without a screen.
QRect roomOnScreen(const QWidget& window);

// Shrinks the top-level `window` so that it, frame included, fits the
// available area of its screen, and moves it inside that area. A window
// whose height follows its width (a box of wrapped text) gets the height
// its new width needs.
void fitToScreen(QWidget& window);

// A dialog class that fits itself to the screen whenever it is shown, after
// it has taken the size it wants.
template <class Dialog> class ScreenFitted : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        fitToScreen(*this);
    }
};
