// Runs a merge and a save through the merge workflow without a window:
//     merge_bench TARGET SOURCE...
// The list, dialogs, panels and message box are the tests' stand-ins; the
// merged text is the real file-backed store. Prints the time of the merge run and
// of the save separately, and one RESULT line for bench/run.sh.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "errors.h"
#include "fake_controls.h"
#include "merge_workflow.h"
#include "merged_text_store.h"
#include "messages.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peakRssMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

int run(const std::string& target, const std::vector<std::string>& sources)
{
    velmor::testing::FakeControls controls;
    controls.openDialog.nextChoice = sources;
    controls.saveDialog.nextChoice = target;
    velmor::MergedTextStore text;
    velmor::MergeWorkflow workflow(controls.parts(text));

    workflow.btnOpenClick();
    const auto runStart = std::chrono::steady_clock::now();
    workflow.btnStartClick();
    const double runSeconds = secondsSince(runStart);
    const double rssAfterRun = peakRssMiB();
    const auto mergedBytes = text.size();
    const auto lines = text.lineCount();
    const auto indexBytes = text.lineIndexBytes();

    const auto saveStart = std::chrono::steady_clock::now();
    workflow.btnSaveClick();
    const double saveSeconds = secondsSince(saveStart);

    const std::size_t refreshes = controls.panels.progressShown.size();
    if (controls.messages.shown != std::vector<std::string>{velmor::messages::importDone} ||
        refreshes != sources.size()) {
        std::fprintf(stderr, "merge_bench: the run did not end as expected\n");
        return 1;
    }
    std::printf("merge run: %8.3f s  (%llu bytes merged, %llu lines, %zu status repaints)\n", runSeconds,
                static_cast<unsigned long long>(mergedBytes), static_cast<unsigned long long>(lines), refreshes);
    std::printf("line index: %llu bytes held, %.2f bytes per 64 lines\n", static_cast<unsigned long long>(indexBytes),
                lines ? 64.0 * static_cast<double>(indexBytes) / static_cast<double>(lines) : 0.0);
    std::printf("save:      %8.3f s\n", saveSeconds);
    std::printf("peak RSS:  %8.1f MiB after the run, %.1f MiB at the end\n", rssAfterRun, peakRssMiB());
    std::printf("RESULT run_s=%.3f save_s=%.3f merged_bytes=%llu\n", runSeconds, saveSeconds,
                static_cast<unsigned long long>(mergedBytes));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET SOURCE...\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> sources(argv + 2, argv + argc);
    try {
        return run(argv[1], sources);
    } catch (const velmor::Exception& error) {
        std::fprintf(stderr, "merge_bench: %s\n", error.what());
        return 1;
    }
}
