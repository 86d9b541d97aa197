#pragma once
// The source list control as a vector of paths and a selected index.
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
    void SetItemIndex(int index) override { selected = index; }
    std::string Item(int index) const override { return entries.at(static_cast<std::size_t>(index)); }
    void SetItem(int index, const std::string& path) override { entries.at(static_cast<std::size_t>(index)) = path; }
    void AddStrings(const std::vector<std::string>& paths) override
    {
        entries.insert(entries.end(), paths.begin(), paths.end());
    }
    void Delete(int index) override
    {
        if (index >= 0)
            entries.erase(entries.begin() + index);
    }
    void Clear() override
    {
        entries.clear();
        selected = -1;
    }
};

}  // namespace velmor::testing
