#pragma once
// The platform's message box as both of the program's boxes show it: the
// text as plain text (a path is never taken as markup), the application
// title as caption, wide enough for the window manager to show that caption
// whole, and within the screen.
#include <QMessageBox>
#include <string>

class PlatformMessageBox final : public QMessageBox {
public:
    // `text` is decoded for display only.
    PlatformMessageBox(Icon icon, const std::string& text, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitCaptionAndScreen();
    void widenTo(int width);
    void scrollText();

    class QLabel* scrolledText_ = nullptr;  // set once the text scrolls
};
