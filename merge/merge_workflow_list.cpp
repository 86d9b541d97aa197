// The commands that fill, order and trim the source list.
#include <string>

#include "merge_workflow.h"
#include "messages.h"
#include "run_then_always.h"

namespace velmor {

void MergeWorkflow::showItemCount()
{
    parts_.panels.SetText(StatusPanels::ItemCount, messages::itemCount(parts_.list.Count()));
}

void MergeWorkflow::btnOpenClick()
{
    // The count is shown whatever happened, also after a cancel or an error.
    runThenAlways(
        [&] {
            if (parts_.openDialog.Execute())
                parts_.list.AddStrings(parts_.openDialog.Files());
        },
        [&] { showItemCount(); });
}

void MergeWorkflow::exchangeSelectedWith(int i, int neighbour)
{
    SourceList& list = parts_.list;
    const std::string other = list.Item(neighbour);
    const std::string selected = list.Item(i);
    list.SetItem(neighbour, selected);
    list.SetItem(i, other);
    list.SetItemIndex(neighbour);
}

void MergeWorkflow::btnUpClick()
{
    const int i = parts_.list.ItemIndex();
    if (i > 0)
        exchangeSelectedWith(i, i - 1);
}

void MergeWorkflow::btnDownClick()
{
    const int i = parts_.list.ItemIndex();
    if (i != -1 && i < parts_.list.Count() - 1)
        exchangeSelectedWith(i, i + 1);
}

void MergeWorkflow::btnDeleteClick()
{
    SourceList& list = parts_.list;
    const int i = list.ItemIndex();
    runThenAlways(
        [&] {
            list.Delete(i);
            const int n = list.Count();
            // The entry that followed moves into the gap and is selected;
            // after the last entry the new last one is.
            list.SetItemIndex(i < n ? i : n - 1);
        },
        [&] { showItemCount(); });
}

}  // namespace velmor
