#pragma once
// The check that a test leaves no window, dialog or tooltip on screen.
#include <QApplication>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

inline void expectNoWindowOpen()
{
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << "left open: " << w->metaObject()->className() << " "
                                     << w->objectName().toStdString();
    QToolTip::hideText();
}
