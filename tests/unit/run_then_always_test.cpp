// The step that follows some work whether it failed or not, and which
// failure the caller hears of.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "run_then_always.h"

namespace velmor {
namespace {

// Each case runs both lambdas through runThenAlways and records the order they ran in and the
// message of whatever escaped. The four rows cover every mix of the work and the step failing or
// succeeding.
TEST(RunThenAlwaysTest, RunsTheStepAfterTheWorkAndReportsTheWorksFailureFirst)
{
    struct Case {
        const char* name;
        bool workFails;
        bool alwaysFails;
        std::string caught;  // empty: nothing escapes
    };
    const Case cases[] = {
        {"both succeed", false, false, ""},
        {"the work fails", true, false, "work"},
        {"the step fails after the work succeeded", false, true, "always"},
        {"both fail: the work's failure travels on", true, true, "work"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ran;
        std::string caught;
        try {
            runThenAlways(
                [&] {
                    ran.push_back("work");
                    if (c.workFails)
                        throw std::runtime_error("work");
                },
                [&] {
                    ran.push_back("always");
                    if (c.alwaysFails)
                        throw std::logic_error("always");
                });
        } catch (const std::exception& e) {
            caught = e.what();
        }
        // The step runs after the work in every case, even when the work throws, so `ran` holds
        // both names in that order.
        EXPECT_EQ(ran, (std::vector<std::string>{"work", "always"})) << c.name;
        EXPECT_EQ(caught, c.caught) << c.name;
    }
}

TEST(RunThenAlwaysTest, KeepsTheWorksOwnExceptionTypeAndObject)
{
    struct Failure {
        int code;
    };
    try {
        // The step throws an int, which is no std::exception. Catching Failure by its own type,
        // with code 7 intact, shows that the caller gets the work's own exception object, not the
        // step's int or a wrapper.
        runThenAlways([] { throw Failure{7}; }, [] { throw 1; });
        FAIL() << "nothing escaped";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, 7);
    }
}

}  // namespace
}  // namespace velmor
