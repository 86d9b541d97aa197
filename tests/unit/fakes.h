/*
 * Records in memory what the merge workflow does to its controls, so tests can script user choices
 * and inspect the results. Each fake keeps its state in public fields. A test sets the next dialog
 * answer, a text capacity or a save failure before a call, then reads the list, panels, messages
 * and saved files afterwards. FakeControls bundles every fake except the merged text. It hands
 * them to the workflow as WorkflowParts together with whichever MergedText the test picks.
 */
#pragma once
// In-memory stand-ins for the controls the merge workflow drives.
#include <optional>
#include <string>
#include <vector>

#include "errors.h"
#include "merge_workflow.h"
#include "messages.h"
#include "ports/file_dialogs.h"
#include "ports/merged_text.h"
#include "ports/message_box.h"
#include "ports/source_list.h"
#include "ports/status_panels.h"

namespace velmor::testing {

class FakeSourceList : public SourceList {
public:
    std::vector<std::string> entries;
    int selected = -1;

    int Count() const override { return static_cast<int>(entries.size()); }
    int ItemIndex() const override { return selected; }
    void SetItemIndex(int index) override { selected = index; }
    // at() throws std::out_of_range for an index outside the list, including the -1 of no
    // selection.
    std::string Item(int index) const override { return entries.at(static_cast<std::size_t>(index)); }
    void SetItem(int index, const std::string& path) override { entries.at(static_cast<std::size_t>(index)) = path; }
    void AddStrings(const std::vector<std::string>& paths) override
    {
        entries.insert(entries.end(), paths.begin(), paths.end());
    }
    void Delete(int index) override
    {
        // A negative index, such as -1 for no selection, leaves the list unchanged. The selection
        // itself is never adjusted here.
        if (index >= 0)
            entries.erase(entries.begin() + index);
    }
    void Clear() override
    {
        entries.clear();
        // The selection is reset along with the entries, so an empty list never keeps a selected
        // index.
        selected = -1;
    }
};

class FakeOpenDialog : public OpenDialog {
public:
    std::optional<std::vector<std::string>> nextChoice;  // nullopt: cancel
    bool Execute() override
    {
        // On cancel the earlier choice is dropped, so Files() then returns an empty list.
        files_ = nextChoice.value_or(std::vector<std::string>{});
        return nextChoice.has_value();
    }
    std::vector<std::string> Files() const override { return files_; }

private:
    std::vector<std::string> files_;
};

class FakeSaveDialog : public SaveDialog {
public:
    std::optional<std::string> nextChoice;  // nullopt: cancel
    std::string fileName;
    bool Execute() override
    {
        // On cancel fileName keeps its previous value, for example one set through SetFileName.
        if (nextChoice)
            fileName = *nextChoice;
        return nextChoice.has_value();
    }
    std::string FileName() const override { return fileName; }
    void SetFileName(const std::string& path) override { fileName = path; }
};

class FakePanels : public StatusPanels {
public:
    std::string text[2];
    std::vector<std::string> progressShown;  // panel 1 at every Refresh
    void SetText(Panel panel, const std::string& t) override { text[panel] = t; }
    // Each Refresh records the progress panel's text, so a test can see every percentage shown
    // during a run.
    void Refresh() override { progressShown.push_back(text[Progress]); }
};

class FakeMessageBox : public MessageBox {
public:
    std::vector<std::string> shown;
    void ShowMessage(const std::string& t) override { shown.push_back(t); }
};

// A merged text in a string, with a capacity and a save that can fail.
class FakeMergedText : public MergedText {
public:
    std::string bytes;
    std::size_t capacity = std::string::npos;
    std::optional<std::string> failSaveWith;  // the message a save throws
    std::vector<std::pair<std::string, std::string>> saved;  // path, bytes

    void Clear() override { bytes.clear(); }
    void Append(const Block& block) override
    {
        // Each block is stored followed by CR LF, so a block "abc" adds five bytes.
        const std::string piece = block.bytes() + "\r\n";
        // npos means no limit. Otherwise an append that would pass capacity throws before touching
        // bytes, so the text keeps what it had. With capacity 10 and 5 bytes held, a 6-byte piece
        // gives 11 > 10 and throws.
        if (capacity != std::string::npos && bytes.size() + piece.size() > capacity)
            throw EOutOfResources(messages::textFull);
        bytes += piece;
    }
    void SaveToFile(const std::string& path) const override
    {
        if (failSaveWith)
            throw EFCreateError(*failSaveWith);
        // The save is const in the interface, so the cast is what lets it record the path and the
        // current bytes.
        const_cast<FakeMergedText*>(this)->saved.emplace_back(path, bytes);
    }
};

// Every control the workflow drives but the merged text, which tests choose.
struct FakeControls {
    FakeSourceList list;
    FakeOpenDialog openDialog;
    FakeSaveDialog saveDialog;
    FakePanels panels;
    FakeMessageBox messages;

    // The parts hold text by reference, so the MergedText passed in must outlive the workflow
    // built from them.
    WorkflowParts parts(MergedText& text) { return {list, openDialog, saveDialog, panels, text, messages}; }
};

}  // namespace velmor::testing
