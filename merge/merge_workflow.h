#pragma once
// The commands of the tool bar, written against the small interfaces of the
// controls they use so that they run and are tested without a window. Each
// command copes with whatever state it finds and lets its error travel on
// to the caller, after its own clean-up and status steps have run.
// The commands live in merge_workflow_list.cpp, merge_workflow_run.cpp and
// merge_workflow_save.cpp, one file for each part below.
#include <functional>
#include <string>
#include <vector>

#include "ports/file_dialogs.h"
#include "ports/merged_text.h"
#include "ports/message_box.h"
#include "ports/run_executor.h"
#include "ports/source_list.h"
#include "ports/status_panels.h"
#include "source_reader.h"

namespace velmor {

struct WorkflowParts {
    SourceList& list;
    OpenDialog& openDialog;
    SaveDialog& saveDialog;
    StatusPanels& panels;
    MergedText& text;
    MessageBox& messages;
    // Where the merge run's reading and appending take place.
    RunExecutor& executor;
};

class MergeWorkflow {
public:
    // Opens the source at `path` in the run's reader.
    using SourceOpener = std::function<void(const std::string& path, SourceReader& reader)>;
    static void openSource(const std::string& path, SourceReader& reader) { reader.open(path); }

    explicit MergeWorkflow(WorkflowParts parts, SourceOpener opener = openSource)
        : parts_(parts), openSource_(std::move(opener))
    {}

    // Source list commands: fill, order and trim the list.
    void btnOpenClick();
    void btnUpClick();
    void btnDownClick();
    void btnDeleteClick();
    // Merge run: rebuilds the merged text from every source in list order.
    void btnStartClick();
    // Save and reset: writes the merged text to the chosen target and, only
    // when that succeeded, empties everything for the next merge.
    void btnSaveClick();

private:
    void showItemCount();
    // Swaps the selected entry `i` with entry `neighbour`, which is then
    // selected: the selection moves with the entry.
    void exchangeSelectedWith(int i, int neighbour);
    // The progress after source k of n.
    void showProgress(int k, int n);
    std::vector<std::string> allSources() const;

    WorkflowParts parts_;
    SourceOpener openSource_;
};

}  // namespace velmor
