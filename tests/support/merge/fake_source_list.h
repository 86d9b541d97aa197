/*
 * Holds the list's paths in a public vector and the selection as an index, where -1 means none.
 * Each method treats an index outside the list in its own way. Selecting one clears the selection,
 * Delete ignores it, and reading or writing an item throws out_of_range naming the index.
 */
#pragma once
// The source list control as a vector of paths and a selected index.
#include <stdexcept>
#include <string>
#include <vector>

#include "ports/source_list.h"

namespace velmor::testing {

class FakeSourceList : public SourceList {
public:
    std::vector<std::string> entries;
    int selected = -1;

    int Count() const override { return static_cast<int>(entries.size()); }
    int ItemIndex() const override { return selected; }
    // An index outside the list deselects rather than throwing.
    void SetItemIndex(int index) override { selected = holds(index) ? index : -1; }
    std::string Item(int index) const override { return entries.at(checked(index)); }
    void SetItem(int index, const std::string& path) override { entries.at(checked(index)) = path; }
    void AddStrings(const std::vector<std::string>& paths) override
    {
        entries.insert(entries.end(), paths.begin(), paths.end());
    }
    void Delete(int index) override
    {
        if (!holds(index))
            return;
        // Deleting the selected entry clears the selection, while a selection after the deleted
        // entry moves down by one.
        entries.erase(entries.begin() + index);
        // The selected entry stays selected where it moved to.
        if (selected == index)
            selected = -1;
        else if (selected > index)
            --selected;
    }
    void Clear() override
    {
        entries.clear();
        selected = -1;
    }

private:
    bool holds(int index) const { return index >= 0 && index < Count(); }
    std::size_t checked(int index) const
    {
        if (!holds(index))
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return static_cast<std::size_t>(index);
    }
};

}  // namespace velmor::testing
