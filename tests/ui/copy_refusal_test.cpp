// A copy too large for the clipboard, refused in the window's error box.
#include <QClipboard>

#include "made_up_text.h"
#include "merged_text_view.h"
#include "window_fixture.h"

namespace {

using velmor::testing::MadeUpText;

TEST_F(WindowTest, RefusedCopySaysWhyInTheErrorBox)
{
    // By size(), that is 20,000,000 lines of 17 bytes, far above the 64 MiB a copy allows, while
    // only the lines actually read get made.
    MadeUpText huge = MadeUpText::numbered(20'000'000);  // 340 MB
    show();
    form->re_Main->setSource(&huge);
    form->re_Main->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(form->re_Main, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->re_Main, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(errors.shown, std::vector<std::string>{
                                "Cannot copy 324.3 MiB to the clipboard: at most 64 MiB can be copied at once."});
    // The refusal must leave the clipboard as it was.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // Detaches the view from `huge`, a local, before it goes out of scope.
    form->re_Main->setSource(nullptr);
}

}  // namespace
