#pragma once
// What the source list commands need of the list control that holds the
// entries. The control is the only store of the list: commands read the
// entries, count and selection from it every time they run.
//
// Indexes count from 0. The selection is always one entry or none, so a
// command can trust ItemIndex; an index that names no entry is the
// caller's fault, which Item and SetItem throw as std::out_of_range rather
// than hand out or take a path that no entry holds, and which SetItemIndex
// and Delete take as "none". tests/contract holds every list to these rules.
#include <string>
#include <vector>

namespace velmor {

class SourceList {
public:
    virtual ~SourceList() = default;

    virtual int Count() const = 0;
    // The selected entry; -1 when nothing is selected.
    virtual int ItemIndex() const = 0;
    // Selects entry `index`; -1, or any index that names no entry, removes
    // the selection.
    virtual void SetItemIndex(int index) = 0;
    // The path of entry `index`, byte for byte as it was added.
    virtual std::string Item(int index) const = 0;
    // Replaces the text of entry `index` in place; the selection stays.
    virtual void SetItem(int index, const std::string& path) = 0;
    // Appends every path in order, as one batch with a single redraw;
    // the selection does not change.
    virtual void AddStrings(const std::vector<std::string>& paths) = 0;
    // Removes entry `index`, and the entries after it move up one place; an
    // index that names no entry (-1 among them) does nothing. The selected
    // entry stays selected where it moves to; when it is the one removed,
    // nothing is selected, and the caller chooses what is.
    virtual void Delete(int index) = 0;
    // No entries and no selection afterwards.
    virtual void Clear() = 0;
};

}  // namespace velmor
