// The contract suites of the ports run against the tests' stand-ins, which
// stand in for the window's controls wherever the workflow is tested: a
// stand-in that passes here behaves like the control it replaces. The same
// suites run against the window's own controls in qt_ports_contract_test.
#include "fake_message_box.h"
#include "fake_open_dialog.h"
#include "fake_save_dialog.h"
#include "fake_source_list.h"
#include "fake_status_panels.h"
#include "file_dialogs_contract.h"
#include "message_box_contract.h"
#include "source_list_contract.h"
#include "status_panels_contract.h"

namespace velmor::testing {
namespace {

struct FakeSourceListBench {
    FakeSourceList fake;
    SourceList& list() { return fake; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(FakeSourceList, SourceListContract, FakeSourceListBench);

struct FakeOpenDialogBench {
    FakeOpenDialog fake;
    OpenDialog& dialog() { return fake; }
    void willPick(const Files& files) { fake.nextChoice = files; }
    void willCancel() { fake.nextChoice.reset(); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(FakeOpenDialog, OpenDialogContract, FakeOpenDialogBench);

struct FakeSaveDialogBench {
    FakeSaveDialog fake;
    SaveDialog& dialog() { return fake; }
    void willPick(const std::string& file) { fake.nextChoice = file; }
    void willCancel() { fake.nextChoice.reset(); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(FakeSaveDialog, SaveDialogContract, FakeSaveDialogBench);

struct FakeStatusPanelsBench {
    FakeStatusPanels fake;
    StatusPanels& panels() { return fake; }
    std::string text(StatusPanels::Panel panel) const { return fake.text[panel]; }
    Texts painted() const { return fake.progressShown; }
    std::optional<double> share() const { return fake.share; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(FakeStatusPanels, StatusPanelsContract, FakeStatusPanelsBench);

struct FakeMessageBoxBench {
    FakeMessageBox fake;
    MessageBox& box() { return fake; }
    std::vector<std::string> closed() const { return fake.shown; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(FakeMessageBox, MessageBoxContract, FakeMessageBoxBench);

}  // namespace
}  // namespace velmor::testing
