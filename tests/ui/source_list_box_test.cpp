// The source list's focus rectangle: seen while the list has the focus,
// on an entry and in an empty list alike.
#include <QImage>

#include "merged_text_view.h"
#include "source_list_box.h"
#include "window_fixture.h"

namespace {

// The share of the pixels along the outline of `rect` (viewport
// coordinates) that differ clearly between two grabs of the viewport.
double outlineChange(const QImage& before, const QImage& after, const QRect& rect)
{
    const qreal dpr = after.devicePixelRatio();
    const QRect outline(QPoint(qRound(rect.left() * dpr), qRound(rect.top() * dpr)),
                        QPoint(qRound((rect.right() + 1) * dpr) - 1, qRound((rect.bottom() + 1) * dpr) - 1));
    int changed = 0, all = 0;
    auto visit = [&](int x, int y) {
        ++all;
        if (std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 80)
            ++changed;
    };
    for (int x = outline.left(); x <= outline.right(); ++x) {
        visit(x, outline.top());
        visit(x, outline.bottom());
    }
    for (int y = outline.top() + 1; y < outline.bottom(); ++y) {
        visit(outline.left(), y);
        visit(outline.right(), y);
    }
    return all ? double(changed) / all : 0;
}

class SourceListFocusTest : public WindowTest {
protected:
    // The list's viewport with and without the focus, and where the
    // rectangle belongs.
    void grabBothWays(QImage& unfocused, QImage& focused, QRect& where)
    {
        show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        auto* list = qobject_cast<SourceListBox*>(form->lb_Main);
        ASSERT_NE(list, nullptr);
        form->re_Main->setFocus();
        QApplication::processEvents();
        unfocused = list->viewport()->grab().toImage();
        list->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(list->hasFocus());
        focused = list->viewport()->grab().toImage();
        where = list->focusRect();
    }
};

TEST_F(SourceListFocusTest, EmptyListShowsTheFocusOnItsFirstRow)
{
    QImage unfocused, focused;
    QRect where;
    grabBothWays(unfocused, focused, where);
    EXPECT_EQ(where.top(), 0);
    EXPECT_GT(where.height(), 4);
    // A dotted line changes about half of the outline's pixels.
    EXPECT_GT(outlineChange(unfocused, focused, where), 0.3);
}

TEST_F(SourceListFocusTest, CurrentEntryIsFramedWhetherOrNotSelected)
{
    dialogs.willPick({"/games/a.pgn", "/games/b.pgn", "/games/c.pgn"});
    click(form->btnOpen);
    // Current without being selected, as after the list takes the focus.
    form->lb_Main->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QImage unfocused, focused;
    QRect where;
    grabBothWays(unfocused, focused, where);
    EXPECT_EQ(where, form->lb_Main->visualItemRect(form->lb_Main->item(1)));
    EXPECT_GT(outlineChange(unfocused, focused, where), 0.3);
}

}  // namespace
