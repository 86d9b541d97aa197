#pragma once
// The open and the save dialog as the commands rely on them, one suite for
// each dialog: instantiated with a bench per implementation, which owns the
// dialog (`dialog()`) and scripts the user's next answer (`willPick`,
// `willCancel`).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_test.h"
#include "ports/file_dialogs.h"

namespace velmor::testing {

template <typename Bench> class OpenDialogContract : public BenchTest<Bench> {};

TYPED_TEST_SUITE_P(OpenDialogContract);

using Files = std::vector<std::string>;

// One path per picked file, in the dialog's order, duplicates and all;
// names in the locale's encoding (UTF-8) arrive as their bytes.
TYPED_TEST_P(OpenDialogContract, AConfirmedChoiceGivesItsFilesInOrder)
{
    const Files tables[] = {
        {"/games/one.pgn"},
        {"/games/b.pgn", "/games/a.pgn", "/games/b.pgn"},
        {"/games/caf\xc3\xa9 100%s.pgn", "/games/with  two blanks.pgn"},
    };
    OpenDialog& dialog = this->bench.dialog();
    for (const Files& picked : tables) {
        this->bench.willPick(picked);
        EXPECT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.Files(), picked);
        EXPECT_EQ(dialog.Files(), picked) << "read twice";
    }
}

// Files is emptied when a showing starts: a cancel leaves none of the
// choice before it.
TYPED_TEST_P(OpenDialogContract, ACancelGivesNoFiles)
{
    OpenDialog& dialog = this->bench.dialog();
    EXPECT_TRUE(dialog.Files().empty());
    this->bench.willPick({"/games/a.pgn"});
    ASSERT_TRUE(dialog.Execute());
    this->bench.willCancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.Files().empty());
}

// A confirmed choice holds at least one file; a dialog that reports none
// has failed, which counts as a cancel.
TYPED_TEST_P(OpenDialogContract, AChoiceOfNoFileCountsAsACancel)
{
    OpenDialog& dialog = this->bench.dialog();
    this->bench.willPick({"/games/a.pgn"});
    ASSERT_TRUE(dialog.Execute());
    this->bench.willPick({});
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.Files().empty());
}

REGISTER_TYPED_TEST_SUITE_P(OpenDialogContract, AConfirmedChoiceGivesItsFilesInOrder, ACancelGivesNoFiles,
                            AChoiceOfNoFileCountsAsACancel);

template <typename Bench> class SaveDialogContract : public BenchTest<Bench> {};

TYPED_TEST_SUITE_P(SaveDialogContract);

TYPED_TEST_P(SaveDialogContract, FileNameIsEmptyAtFirstAndHoldsWhatWasSet)
{
    SaveDialog& dialog = this->bench.dialog();
    EXPECT_EQ(dialog.FileName(), "");
    for (const std::string name : {"/out/all.pgn", "/out/latin-1 \xe9\xff.pgn", ""}) {
        dialog.SetFileName(name);
        EXPECT_EQ(dialog.FileName(), name);
    }
}

TYPED_TEST_P(SaveDialogContract, AConfirmedChoiceBecomesTheFileName)
{
    SaveDialog& dialog = this->bench.dialog();
    dialog.SetFileName("/out/old.pgn");
    for (const std::string chosen : {"/out/all.pgn", "/out/caf\xc3\xa9 100%s.pgn"}) {
        this->bench.willPick(chosen);
        EXPECT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), chosen);
    }
}

// A cancel keeps the name, whether chosen or set.
TYPED_TEST_P(SaveDialogContract, ACancelKeepsTheFileName)
{
    SaveDialog& dialog = this->bench.dialog();
    this->bench.willPick("/out/all.pgn");
    ASSERT_TRUE(dialog.Execute());
    this->bench.willCancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/out/all.pgn");
    dialog.SetFileName("/out/set.pgn");
    this->bench.willCancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/out/set.pgn");
}

REGISTER_TYPED_TEST_SUITE_P(SaveDialogContract, FileNameIsEmptyAtFirstAndHoldsWhatWasSet,
                            AConfirmedChoiceBecomesTheFileName, ACancelKeepsTheFileName);

}  // namespace velmor::testing
