// The window as a screen reader reads it through Qt's accessibility
// interfaces: every control named for what it does, the command buttons
// pressed through their action, and the status panels heard when they
// change. Nothing of it shows to a sighted user.
#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "merged_text_view.h"
#include "progress_panel.h"
#include "recorded_accessible_events.h"
#include "tool_bar.h"
#include "window_fixture.h"

namespace {

// Adds to the window fixture a temporary directory for source files, and helpers that reach
// widgets through the interfaces a screen reader uses.
class ScreenReaderTest : public WindowTest {
protected:
    // Qt keeps ownership of the returned interface, so the tests use it without deleting it.
    static QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
    QLabel* panelLabel(int index) const
    {
        // Status bar labels are found by object name, panel0 for the item count and panel1 for the
        // progress; findChild yields null when no label matches.
        return form->StatusBar1->findChild<QLabel*>(QStringLiteral("panel%1").arg(index));
    }
    // Writes the bytes to a file of that name in the temporary directory and returns its path; the
    // file is flushed and closed when it goes out of scope on return, before any test step reads
    // it.
    QString pick(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir;
};

TEST_F(ScreenReaderTest, NamesEveryControlForWhatItDoes)
{
    show();
    struct Case {
        QWidget* widget;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {form->btnOpen, QAccessible::Button, "Open source files"},
        {form->btnSave, QAccessible::Button, "Save target file"},
        {form->btnUp, QAccessible::Button, "Move up selected item"},
        {form->btnDown, QAccessible::Button, "Move down selected item"},
        {form->btnDelete, QAccessible::Button, "Delete selected item"},
        {form->btnStart, QAccessible::Button, "Start import of source files"},
        {form->tb_Main, QAccessible::ToolBar, "Commands"},
        {form->lb_Main, QAccessible::List, "Source files"},
        {form->re_Main, QAccessible::EditableText, "Merged text"},
        {panelLabel(0), QAccessible::StaticText, "Item count"},
        {panelLabel(1), QAccessible::ProgressBar, "Progress"},
    };
    // Each case checks that an interface exists, then its role, then its Name text; the text
    // streamed after each check names the control that failed.
    for (const Case& c : cases) {
        QAccessibleInterface* found = accessible(c.widget);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->role(), c.role) << c.name;
        EXPECT_EQ(found->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    // Still no tooltip: the names are for screen readers only.
    EXPECT_TRUE(form->btnOpen->toolTip().isEmpty());
}

TEST_F(ScreenReaderTest, PressesEachCommandOnceTheReadersCallIsAnswered)
{
    const QString a = pick("a.pgn", "1");
    const QString b = pick("b.pgn", "2");
    show();
    dialogs.willPick({a, b});
    QAccessibleActionInterface* open = accessible(form->btnOpen)->actionInterface();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press goes through the action interface, as a screen reader issues it, not through a
    // mouse event.
    open->doAction(QAccessibleActionInterface::pressAction());
    // A command may open a modal dialog: it runs after the call returns.
    EXPECT_TRUE(dialogs.requests.empty());
    // Running the pending events lets the deferred command show the scripted dialog, which answers
    // with a and b.
    QApplication::processEvents();
    EXPECT_EQ(entries(), QStringList({a, b}));

    // Row 1 holds b, so pressing Up moves it above a and the list reads {b, a}.
    form->lb_Main->setCurrentRow(1);
    accessible(form->btnUp)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(entries(), QStringList({b, a}));
}

TEST_F(ScreenReaderTest, AnnouncesTheItemCountAndTheProgressWithTheirTexts)
{
    const QString a = pick("a.pgn", "[Event \"A\"]\n");
    const QString b = pick("b.pgn", "[Event \"B\"]\n");
    show();
    RecordedAccessibleEvents events;
    dialogs.willPick({a, b});
    click(form->btnOpen);
    EXPECT_EQ(accessible(panelLabel(0))->text(QAccessible::Name), QStringLiteral("Item count: 2 item(s)"));
    // Opening two files changes the count panel's name once, so exactly one NameChanged event is
    // expected.
    EXPECT_EQ(events.of(panelLabel(0), QAccessible::NameChanged).size(), 1u);

    click(form->btnStart);
    QAccessibleInterface* progress = accessible(panelLabel(1));
    // The accessible name joins the panel's label, here Progress, with its visible text.
    EXPECT_EQ(progress->text(QAccessible::Name), QStringLiteral("Progress: 100 % complete"));
    ASSERT_NE(progress->valueInterface(), nullptr);
    EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 100);
    EXPECT_EQ(progress->valueInterface()->minimumValue().toInt(), 0);
    EXPECT_EQ(progress->valueInterface()->maximumValue().toInt(), 100);
    // From no bytes done, never back, to all of them.
    std::vector<int> values;
    // Collects every progress value announced during the run, in the order it was announced.
    for (const auto& event : events.of(panelLabel(1), QAccessible::ValueChanged))
        values.push_back(event.value.toInt());
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // The progress panel's name is expected to change exactly twice, however many values it
    // announces.
    EXPECT_EQ(events.of(panelLabel(1), QAccessible::NameChanged).size(), 2u);
}

TEST_F(ScreenReaderTest, GivesTheFillAsTheProgressValueWhileThereIsOne)
{
    show();
    // The cast yields null, and the test stops, if the progress label is not a ProgressPanel.
    auto* panel = dynamic_cast<ProgressPanel*>(panelLabel(1));
    ASSERT_NE(panel, nullptr);
    QAccessibleValueInterface* value = accessible(panel)->valueInterface();
    panel->setText(QStringLiteral("33 % complete"));
    // A share of 0.424 is scaled to the 0 to 100 range, which is expected to read as 42.
    panel->setShare(0.424);
    EXPECT_EQ(value->currentValue().toInt(), 42);
    panel->setShare(1.0);
    EXPECT_EQ(value->currentValue().toInt(), 100);
    // With the share cleared, the value falls back to the number in the panel's text, 33 here,
    // even though the last share read 100.
    panel->setShare(std::nullopt);
    EXPECT_EQ(value->currentValue().toInt(), 33);
}

}  // namespace
