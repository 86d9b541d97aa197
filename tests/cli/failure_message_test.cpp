// The message velmor-merge ends with, for every kind of thing thrown: no
// failure may end the program without one.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "errors.h"
#include "failure_message.h"

namespace velmor {
namespace {

// Calls fail inside a try and hands whatever it threw, of any type, to failureMessage through
// current_exception, so even a thrown int reaches it. If fail returns normally, the test is marked
// failed and an empty string comes back, which matches no row's expected message.
std::string messageFor(const std::function<void()>& fail)
{
    try {
        fail();
    } catch (...) {
        return cli::failureMessage(std::current_exception());
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

TEST(FailureMessage, EveryThrownThingGivesAMessage)
{
    // Each row holds a label printed when its check fails, a callable that throws, and the exact
    // expected text; for example, EFCreateError's two texts come back joined by ": ".
    const struct {
        const char* what;
        std::function<void()> fail;
        std::string message;
    } table[] = {
        {"own error", [] { throw EFOpenError("Cannot open file /g/a.pgn"); }, "Cannot open file /g/a.pgn"},
        {"own error with the system's reason",
         [] { throw EFCreateError("Cannot create file /o/all.pgn", "all.pgn: Permission denied"); },
         "Cannot create file /o/all.pgn: all.pgn: Permission denied"},
        {"memory", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"a library's error", [] { throw std::length_error("vector::reserve"); }, "vector::reserve"},
        {"an error without text", [] { throw std::runtime_error(""); }, "Unexpected error"},
        {"not an exception class", [] { throw 42; }, "Unexpected error"},
    };
    for (const auto& row : table)
        EXPECT_EQ(messageFor(row.fail), row.message) << row.what;
}

}  // namespace
}  // namespace velmor
