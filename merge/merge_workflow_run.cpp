// The merge run: every source, in list order, becomes one block of the
// merged text. The reading and appending go on in the executor, which in the
// window is a thread of its own; what the controls show is posted back to
// the controls' thread.
#include <string>
#include <vector>

#include "merge_run.h"
#include "merge_workflow.h"
#include "messages.h"
#include "percentage.h"
#include "progress_pace.h"
#include "run_then_always.h"

namespace velmor {

namespace {

// Hands what the run tells to the status panels, on their own thread: the
// progress text once per source, and the share of bytes at most as often
// as a person can see it change.
class PanelsObserver final : public MergeRunObserver {
public:
    PanelsObserver(RunExecutor& executor, StatusPanels& panels, ByteCount total,
                   std::function<void(int, int)> showProgress)
        : executor_(executor), panels_(panels), total_(total), showProgress_(std::move(showProgress))
    {}

    void sourceDone(int k, int n) override
    {
        executor_.post([this, k, n] { showProgress_(k, n); });
    }

    void bytesDone(ByteCount done) override
    {
        if (!pace_.due())
            return;
        const double share = total_ ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total_)) : 0.0;
        executor_.post([this, share] { panels_.SetShare(share); });
    }

private:
    RunExecutor& executor_;
    StatusPanels& panels_;
    ByteCount total_;
    std::function<void(int, int)> showProgress_;
    ProgressPace pace_;
};

}  // namespace

void MergeWorkflow::showProgress(int k, int n)
{
    parts_.panels.SetText(StatusPanels::Progress, messages::progress(progressPercent(k, n)));
    parts_.panels.Refresh();
}

std::vector<std::string> MergeWorkflow::allSources() const
{
    std::vector<std::string> sources;
    const int n = parts_.list.Count();
    sources.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        sources.push_back(parts_.list.Item(i));
    return sources;
}

void MergeWorkflow::btnStartClick()
{
    // The list is read here, on the controls' thread; the run itself never
    // touches a control. Emptying the text is part of the run: letting go of
    // a text of gigabytes takes its time too.
    const std::vector<std::string> sources = allSources();
    PanelsObserver observer(parts_.executor, parts_.panels, sourceBytes(sources).value_or(0),
                            [this](int k, int n) { showProgress(k, n); });
    MergeRun run(openSource_, [this](const Block& block) { parts_.text.Append(block); });
    runThenAlways(
        [&] {
            if (!sources.empty())
                parts_.panels.SetShare(0.0);
            parts_.executor.execute([&] {
                parts_.text.Clear();
                run.run(sources, observer, &parts_.executor.stopRequested());
            });
        },
        [&] { parts_.panels.SetShare(std::nullopt); });
    parts_.messages.ShowMessage(messages::importDone);
}

}  // namespace velmor
