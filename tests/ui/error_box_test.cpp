// The error box: its text rule, the guard around every command, and the
// platform boxes it and the information box are shown with.
#include <functional>
#include <new>
#include <stdexcept>

#include "error_box.h"
#include "error_text.h"
#include "errors.h"
#include "fake_error_box.h"
#include "guarded_command.h"
#include "next_box.h"
#include "no_window_open.h"
#include "qt_message_box.h"

namespace {

TEST(ErrorBoxText, FullStopOnlyAfterBytesAboveTheFullStop)
{
    const struct {
        std::string message;
        std::string shown;
    } table[] = {
        {"", ""},
        {"Cannot open file C:\\a.pgn", "Cannot open file C:\\a.pgn."},
        {"ends in a letter", "ends in a letter."},
        {"digit 7", "digit 7."},
        {"why?", "why?."},
        {"slash /", "slash /."},  // '/' is the byte after '.'
        {"already.", "already."},
        {"blank ", "blank "},
        {"(parenthesis)", "(parenthesis)"},
        {"dash -", "dash -"},
        {"\"quoted\"", "\"quoted\""},
        {"caf\xc3\xa9", "caf\xc3\xa9."},  // high bytes compare unsigned
    };
    // The message is streamed after a failure so that the failing row is named.
    for (const auto& row : table)
        EXPECT_EQ(errorBoxText(row.message), row.shown) << row.message;
}

TEST(RunGuarded, EveryEscapingErrorReachesTheBoxExceptTheSilentOne)
{
    const struct {
        const char* what;
        std::function<void()> command;
        std::vector<std::string> shown;
    } table[] = {
        {"no error", [] {}, {}},
        {"velmor error",
         [] { throw velmor::EFOpenError("Cannot open file /x/a.pgn"); },
         {"Cannot open file /x/a.pgn."}},
        {"message with full stop", [] { throw std::runtime_error("Done."); }, {"Done."}},
        {"silent", [] { throw velmor::EAbort(); }, {}},
        {"out of memory", [] { throw std::bad_alloc(); }, {"Out of memory."}},
        {"not a std::exception", [] { throw 42; }, {"Unexpected error."}},
    };
    for (const auto& row : table) {
        velmor::testing::FakeErrorBox box;
        runGuarded(box, row.command);
        EXPECT_EQ(box.shown, row.shown) << row.what;
    }
}

TEST(RunGuarded, AFailingBoxDoesNotLetTheErrorOut)
{
    struct ThrowingBox final : ErrorBox {
        void ShowError(const std::string&) override { throw std::runtime_error("box"); }
    } box;
    EXPECT_NO_THROW(runGuarded(box, [] { throw std::runtime_error("command"); }));
}

using velmor::testing::closeNextBox;
using velmor::testing::SeenBox;

TEST(PlatformBoxes, ErrorBoxIsCriticalWithTitleAndOneOk)
{
    SeenBox seen;
    // The timer is set before ShowError because the box's modal loop blocks; a zero timer fires
    // inside that loop, reads the box and presses the key.
    closeNextBox(seen, Qt::Key_Return);
    QtErrorBox(nullptr).ShowError("Cannot create file /no/such/dir/out.pgn.");
    EXPECT_EQ(seen.title, "Velmor Merger 0.0.2");
    EXPECT_EQ(seen.text, "Cannot create file /no/such/dir/out.pgn.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // Mnemonic ampersands are removed from the button texts, so "OK" compares plainly.
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_TRUE(seen.modal);
    expectNoWindowOpen();
}

TEST(PlatformBoxes, InformationBoxIsPlainAndClosesOnEnterAndEsc)
{
    // Both Return and Escape must close the box, each in a fresh showing.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SeenBox seen;
        closeNextBox(seen, key);
        QtMessageBox(nullptr).ShowMessage("Import successful");
        EXPECT_EQ(seen.title, "Velmor Merger 0.0.2");
        EXPECT_EQ(seen.text, "Import successful");
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.buttons, QStringList{"OK"});
        expectNoWindowOpen();
    }
}

}  // namespace
