/*
 * Builds a fresh main window for each test with the fake file dialogs, information box and error
 * box wired in. It tears the window down again and checks that nothing stays visible. Helpers show
 * the window, click tool buttons, and read the source list and the status panels.
 */
#pragma once
// The main window with scripted dialogs and boxes, shown offscreen; every
// test ends with no window left open.
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "aa.h"
#include "fake_error_box.h"
#include "fake_file_dialog_runner.h"
#include "fake_message_box.h"
#include "no_window_open.h"

class WindowTest : public ::testing::Test {
protected:
    // The form receives pointers to the fixture's fakes, which are declared before it and so
    // outlive it.
    void SetUp() override { form = std::make_unique<TfrmZOZIdaviz>(services()); }

    FormServices services()
    {
        FormServices s;
        s.fileDialogs = &dialogs;
        s.informationBox = &information;
        s.errorBox = &errors;
        return s;
    }

    // Closing and destroying the form before the check means expectNoWindowOpen only reports
    // windows left behind after the form has gone.
    void TearDown() override
    {
        form->close();
        form.reset();
        expectNoWindowOpen();
    }

    void show()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Reads a status panel's text by its object name, panel0, panel1 and so on.
    QString panel(int index) const
    {
        return form->StatusBar1->findChild<QLabel*>(QStringLiteral("panel%1").arg(index))->text();
    }

    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < form->lb_Main->count(); ++i)
            out << form->lb_Main->item(i)->text();
        return out;
    }

    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    velmor::testing::FakeFileDialogRunner dialogs;
    velmor::testing::FakeMessageBox information;
    velmor::testing::FakeErrorBox errors;
    std::unique_ptr<TfrmZOZIdaviz> form;
};
