#pragma once
// "Run this, then always that": for a step that must follow some work
// whether the work succeeded or failed, such as showing the item count
// after a list command or the progress after each source of a merge.

namespace velmor {

// Runs `work`, then `always`. When `work` throws, `always` still runs and
// the exception of `work` travels on unchanged: that is the failure the user
// must hear of, so an exception that `always` throws then is dropped rather
// than let it take the first one's place (or end the program). When `work`
// succeeded, an exception of `always` travels on like any other.
template <typename Work, typename Always> void runThenAlways(Work&& work, Always&& always)
{
    try {
        work();
    } catch (...) {
        try {
            always();
        } catch (...) {
        }
        throw;
    }
    always();
}

}  // namespace velmor
