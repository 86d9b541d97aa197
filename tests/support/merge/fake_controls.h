#pragma once
// Every control the merge workflow drives but the merged text, which tests
// choose: a stand-in or the real file-backed store.
#include "fake_message_box.h"
#include "fake_open_dialog.h"
#include "fake_save_dialog.h"
#include "fake_source_list.h"
#include "fake_status_panels.h"
#include "inline_executor.h"
#include "merge_workflow.h"

namespace velmor::testing {

struct FakeControls {
    FakeSourceList list;
    FakeOpenDialog openDialog;
    FakeSaveDialog saveDialog;
    FakeStatusPanels panels;
    FakeMessageBox messages;
    InlineExecutor executor;

    WorkflowParts parts(MergedText& text) { return {list, openDialog, saveDialog, panels, text, messages, executor}; }
};

}  // namespace velmor::testing
