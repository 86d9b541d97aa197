#pragma once
// The next modal message box, closed from its own event loop by a key after
// noting what it showed: for tests of code that shows a box and returns
// only when it is closed. Needs Qt6::Test.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace velmor::testing {

// What a modal box showed, read while it was open.
struct SeenBox {
    bool seen = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
};

inline void closeNextBox(SeenBox& seen, Qt::Key key)
{
    QTimer::singleShot(0, [&seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no modal message box open";
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modal = box->isModal();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text().remove(QLatin1Char('&'));
        QTest::keyClick(box, key);
    });
}

}  // namespace velmor::testing
