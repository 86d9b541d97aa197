#pragma once
// The source list as the commands rely on it, one suite for every list:
// instantiated with a bench per implementation, which owns the list and
// hands it out as `list()`.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench_test.h"
#include "ports/source_list.h"

namespace velmor::testing {

using Paths = std::vector<std::string>;

template <typename Bench> class SourceListContract : public BenchTest<Bench> {
protected:
    // A list holding `paths`, with entry `selected` selected.
    SourceList& listOf(const Paths& paths, int selected = -1)
    {
        this->bench.list().AddStrings(paths);
        this->bench.list().SetItemIndex(selected);
        return this->bench.list();
    }
    static Paths entries(const SourceList& list)
    {
        Paths all;
        for (int i = 0; i < list.Count(); ++i)
            all.push_back(list.Item(i));
        return all;
    }
};

TYPED_TEST_SUITE_P(SourceListContract);

inline const Paths abc = {"/g/a.pgn", "/g/b.pgn", "/g/c.pgn"};

TYPED_TEST_P(SourceListContract, StartsEmptyWithNothingSelected)
{
    EXPECT_EQ(this->bench.list().Count(), 0);
    EXPECT_EQ(this->bench.list().ItemIndex(), -1);
}

// Paths are bytes: neither the locale's encoding nor a format sign changes
// them, and the same path may stand twice.
TYPED_TEST_P(SourceListContract, AddStringsAppendsEveryPathAsItIsAndKeepsTheSelection)
{
    const Paths added = {"/g/b.pgn", "/g/b.pgn", "/g/caf\xc3\xa9 100%s.pgn", "/g/latin-1 \xe9\xff.pgn", ""};
    for (const int selected : {-1, 1}) {
        TypeParam bench;
        SourceList& list = bench.list();
        list.AddStrings(abc);
        list.SetItemIndex(selected);
        list.AddStrings(added);
        list.AddStrings({});
        Paths all = abc;
        all.insert(all.end(), added.begin(), added.end());
        EXPECT_EQ(this->entries(list), all);
        EXPECT_EQ(list.ItemIndex(), selected);
    }
}

// The selection is one of the entries or none: an index that names no
// entry selects none.
TYPED_TEST_P(SourceListContract, SelectionIsAnEntryOrNone)
{
    const struct {
        Paths paths;
        int set;
        int selected;
    } table[] = {
        {abc, 0, 0}, {abc, 2, 2}, {abc, -1, -1}, {abc, 3, -1}, {abc, 99, -1}, {abc, -2, -1}, {{}, 0, -1}, {{}, -1, -1},
    };
    for (const auto& row : table) {
        TypeParam bench;
        SourceList& list = bench.list();
        list.AddStrings(row.paths);
        list.SetItemIndex(row.paths.empty() ? -1 : 1);
        list.SetItemIndex(row.set);
        EXPECT_EQ(list.ItemIndex(), row.selected) << "set " << row.set << " of " << row.paths.size();
        EXPECT_EQ(this->entries(list), row.paths);
    }
}

TYPED_TEST_P(SourceListContract, SetItemReplacesOneEntryInPlaceAndKeepsTheSelection)
{
    SourceList& list = this->listOf(abc, 1);
    list.SetItem(1, "/g/new \xe9.pgn");
    list.SetItem(0, "/g/c.pgn");
    EXPECT_EQ(this->entries(list), (Paths{"/g/c.pgn", "/g/new \xe9.pgn", "/g/c.pgn"}));
    EXPECT_EQ(list.ItemIndex(), 1);
}

// Reading or writing an entry that is not there is the caller's fault: it
// throws and changes nothing, rather than hand out or take a path that no
// entry holds.
TYPED_TEST_P(SourceListContract, AnEntryOutOfRangeThrowsAndChangesNothing)
{
    SourceList& list = this->listOf(abc, 2);
    for (const int index : {-1, 3, 99}) {
        EXPECT_THROW(list.Item(index), std::out_of_range) << index;
        EXPECT_THROW(list.SetItem(index, "/g/x.pgn"), std::out_of_range) << index;
    }
    EXPECT_EQ(this->entries(list), abc);
    EXPECT_EQ(list.ItemIndex(), 2);
}

// Delete removes one entry; the selected entry stays selected wherever it
// moves to, and when it is the one removed nothing is selected. An index
// that names no entry removes nothing.
TYPED_TEST_P(SourceListContract, DeleteRemovesOneEntryAndTheSelectionStaysWithItsEntry)
{
    const struct {
        const char* name;
        int selected;
        int removed;
        Paths after;
        int selectedAfter;
    } table[] = {
        {"one before the selected", 2, 0, {"/g/b.pgn", "/g/c.pgn"}, 1},
        {"one after the selected", 0, 1, {"/g/a.pgn", "/g/c.pgn"}, 0},
        {"the selected one", 1, 1, {"/g/a.pgn", "/g/c.pgn"}, -1},
        {"the last, nothing selected", -1, 2, {"/g/a.pgn", "/g/b.pgn"}, -1},
        {"-1", 1, -1, abc, 1},
        {"one past the end", 1, 3, abc, 1},
        {"far past the end", 1, 99, abc, 1},
        {"below -1", 1, -2, abc, 1},
    };
    for (const auto& row : table) {
        TypeParam bench;
        SourceList& list = bench.list();
        list.AddStrings(abc);
        list.SetItemIndex(row.selected);
        list.Delete(row.removed);
        EXPECT_EQ(this->entries(list), row.after) << row.name;
        EXPECT_EQ(list.ItemIndex(), row.selectedAfter) << row.name;
    }
}

TYPED_TEST_P(SourceListContract, ClearLeavesNoEntriesAndNoSelection)
{
    SourceList& list = this->listOf(abc, 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.AddStrings({"/g/d.pgn"});
    EXPECT_EQ(this->entries(list), Paths{"/g/d.pgn"});
    EXPECT_EQ(list.ItemIndex(), -1);
}

REGISTER_TYPED_TEST_SUITE_P(SourceListContract, StartsEmptyWithNothingSelected,
                            AddStringsAppendsEveryPathAsItIsAndKeepsTheSelection, SelectionIsAnEntryOrNone,
                            SetItemReplacesOneEntryInPlaceAndKeepsTheSelection,
                            AnEntryOutOfRangeThrowsAndChangesNothing,
                            DeleteRemovesOneEntryAndTheSelectionStaysWithItsEntry, ClearLeavesNoEntriesAndNoSelection);

}  // namespace velmor::testing
