// How velmor-merge ends, for every kind of failure: the exit status, the
// message on standard error and what reached standard output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "merge_program.h"
#include "temp_dir.h"

namespace velmor {
namespace {

using testing::Invocation;
using testing::Outcome;
using testing::TempDir;

// This line is printed after the message of every usage error, and every such row below ends with
// status 2.
constexpr const char* tryHelp = "Try 'velmor-merge --help' for more information.\n";

// One row of the table: the arguments, the expected exit status, standard error and standard
// output, and how standard input and output are set up for the run.
struct Case {
    const char* what;
    // Expanded by expand before the run, so each such path lies inside the test's temporary
    // folder.
    std::vector<std::string> args;  // "@name" stands for the path of name in the folder
    int status;
    std::string err;  // "@name" likewise
    std::string out;
    // An empty string means no pipe at all, so a run with empty piped input cannot be written as a
    // row.
    std::string piped = {};  // standard input through a pipe, when not empty
    // These two flags are used together in the two "reader went away" rows, which expect either
    // death by SIGPIPE or, when the signal is ignored, a Broken pipe message.
    bool outputToClosedPipe = false;
    bool sigpipeIgnored = false;
    std::string outputFile = {};  // standard output, when not empty; "-": closed
};

class ExitStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // a.pgn and b.pgn end their lines differently, yet both come out as their letter, CRLF and
        // an empty CRLF line, as the success row shows.
        dir.write("a.pgn", "a\n");
        dir.write("b.pgn", "b\r\n");
        // The explicit length of 6 keeps the NUL bytes, which would otherwise end the literal.
        dir.write("utf16.pgn", std::string("\xFF\xFE"
                                           "a\0b\0",
                                           6));
        ::mkdir(dir.path("folder").c_str(), 0700);
    }

    // Replaces each @name with dir.path(name), where a name runs to the next space or line end;
    // for example "@a.pgn x" becomes dir.path("a.pgn") followed by " x".
    std::string expand(const std::string& text) const
    {
        std::string out;
        for (std::size_t at = 0; at < text.size();) {
            const auto name = text.find('@', at);
            out += text.substr(at, name - at);
            // When no @ is left, the rest of the text has just been copied whole, because substr
            // with npos takes everything.
            if (name == std::string::npos)
                break;
            const auto end = text.find_first_of(" \n", name);
            out += dir.path(text.substr(name + 1, end - name - 1));
            // A name at the very end makes end npos, which stops the loop.
            at = end;
        }
        return out;
    }

    Outcome run(const Case& c) const
    {
        Invocation invocation;
        for (const std::string& arg : c.args)
            invocation.args.push_back(expand(arg));
        if (!c.piped.empty())
            invocation.piped = c.piped;
        invocation.outputToClosedPipe = c.outputToClosedPipe;
        invocation.sigpipeIgnored = c.sigpipeIgnored;
        // "-" runs the program with standard output closed; any other non-empty value is a file
        // that stands in for standard output, such as /dev/full.
        invocation.outputClosed = c.outputFile == "-";
        if (!c.outputFile.empty() && c.outputFile != "-")
            invocation.outputFile = c.outputFile;
        return testing::runMerge(invocation);
    }

    TempDir dir;
};

TEST_F(ExitStatusTest, StatusMessageAndOutputForEachOutcome)
{
    const std::string a = "a\r\n\r\n";
    // Status 1 marks a failed run and 2 a usage error followed by tryHelp. Where a failure follows
    // a good source, as in "missing source" after a.pgn, standard output still holds a's block.
    // "reader went away" expects 128 plus the signal number, the way a shell reports a death by
    // signal.
    const std::vector<Case> cases{
        {"success", {"@a.pgn", "@b.pgn"}, 0, "", a + "b\r\n\r\n"},
        {"standard input", {"@a.pgn", "-"}, 0, "", a + "c\r\n\r\n", "c"},
        {"missing source",
         {"@a.pgn", "@missing.pgn", "@b.pgn"},
         1,
         "velmor-merge: Cannot open file @missing.pgn: No such file or directory\n",
         a},
        {"folder", {"@folder"}, 1, "velmor-merge: Cannot open file @folder: Is a directory\n", ""},
        {"a pipe through /dev/stdin", {"/dev/stdin"}, 0, "", "c\r\n\r\n", "c"},
        {"a device named as a path",
         {"/dev/zero"},
         1,
         "velmor-merge: Cannot open file /dev/zero: not a regular file\n",
         ""},
        {"not 8-bit text", {"@a.pgn", "@utf16.pgn"}, 1, "velmor-merge: File @utf16.pgn is not an 8-bit text file\n", a},
        {"not 8-bit text on standard input",
         {"-"},
         1,
         "velmor-merge: File (standard input) is not an 8-bit text file\n",
         "",
         std::string("a\0b", 3)},
        {"a path is data, not a format",
         {"@100%s%n.pgn"},
         1,
         "velmor-merge: Cannot open file @100%s%n.pgn: No such file or directory\n",
         ""},
        {"a source after --", {"--", "-q"}, 1, "velmor-merge: Cannot open file -q: No such file or directory\n", ""},
        {"target in a missing folder",
         {"-o", "@none/t.pgn", "@a.pgn"},
         1,
         "velmor-merge: Cannot create file @none/t.pgn: No such file or directory\n",
         ""},
        {"target is a folder",
         {"-o@folder", "@a.pgn"},
         1,
         "velmor-merge: Cannot create file @folder: Is a directory\n",
         ""},
        {"target refuses bytes",
         {"--output=/dev/full", "@a.pgn"},
         1,
         "velmor-merge: Failed to Save Stream: /dev/full: No space left on device\n",
         ""},
        {"standard output refuses bytes",
         {"@a.pgn"},
         1,
         "velmor-merge: Failed to Save Stream: standard output: No space left on device\n",
         "",
         {},
         false,
         false,
         "/dev/full"},
        {"standard output closed",
         {"@a.pgn"},
         1,
         "velmor-merge: Failed to Save Stream: standard output: Bad file descriptor\n",
         "",
         {},
         false,
         false,
         "-"},
        // As a broken pipe ends any filter: by SIGPIPE, without a word; as
        // coreutils do, a program that may not die of it says so.
        {"reader went away", {"@a.pgn"}, 128 + SIGPIPE, "", "", {}, true},
        {"reader went away, SIGPIPE ignored",
         {"@a.pgn"},
         1,
         "velmor-merge: Failed to Save Stream: standard output: Broken pipe\n",
         "",
         {},
         true,
         true},
        {"a device as a source",
         {"/dev/null"},
         1,
         "velmor-merge: Cannot open file /dev/null: not a regular file\n",
         ""},
        {"-o - is standard output", {"-o", "-", "@a.pgn"}, 0, "", a},
        {"-o - twice",
         {"-o-", "-o", "-", "@a.pgn"},
         2,
         std::string("velmor-merge: more than one target (-o) given\n") + tryHelp,
         ""},
        {"unknown short option", {"-x", "@a.pgn"}, 2, std::string("velmor-merge: unknown option '-x'\n") + tryHelp, ""},
        {"unknown long option",
         {"@a.pgn", "--fast"},
         2,
         std::string("velmor-merge: unknown option '--fast'\n") + tryHelp,
         ""},
        {"no source", {"-q"}, 2, std::string("velmor-merge: no source given\n") + tryHelp, ""},
        {"nothing at all", {}, 2, std::string("velmor-merge: no source given\n") + tryHelp, ""},
        {"-o without a file",
         {"@a.pgn", "-o"},
         2,
         std::string("velmor-merge: option '-o' needs a file name\n") + tryHelp,
         ""},
        {"two targets",
         {"-o", "@t1", "-o", "@t2", "@a.pgn"},
         2,
         std::string("velmor-merge: more than one target (-o) given\n") + tryHelp,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run(c);
        EXPECT_EQ(outcome.status, c.status);
        // Only the expected error text is expanded; the expected output holds no @ names.
        EXPECT_EQ(outcome.err, expand(c.err));
        EXPECT_EQ(outcome.out, c.out);
    }
    // Checked once, after all rows, in the test's working directory: "-o -" must mean standard
    // output, not a file named -.
    EXPECT_FALSE(std::filesystem::exists("-")) << "-o - made a file named -";
}

// A name with a line end or an escape sequence reaches the terminal quoted,
// as coreutils shows it, so the message stays one line of plain text.
TEST_F(ExitStatusTest, NamesWithControlCharactersAreQuoted)
{
    // dir.path with an empty name gives the folder prefix, and the expected message appends the
    // file name to it directly.
    const std::string folder = dir.path("");
    const Outcome outcome = testing::runMerge({dir.path("a\nb.pgn")});
    EXPECT_EQ(outcome.status, 1);
    // The line end shows as '$'\n'' between two quoted pieces, so the whole name stays on one
    // line.
    EXPECT_EQ(outcome.err,
              "velmor-merge: Cannot open file '" + folder + "a'$'\\n''b.pgn': No such file or directory\n");
}

TEST(HelpAndVersionTest, PrintToStandardOutputAndSucceed)
{
    const Outcome version = testing::runMerge({"--version"});
    EXPECT_EQ(version.status, 0);
    // VELMOR_VERSION is a string literal, joined to the expected text at compile time.
    EXPECT_EQ(version.out, "velmor-merge " VELMOR_VERSION "\n");
    EXPECT_EQ(version.err, "");

    // --help wins over the sources and options beside it.
    const Outcome help = testing::runMerge({"missing.pgn", "-o", "t.pgn", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // The usage line must open the help text; rfind from position 0 checks only that prefix.
    EXPECT_EQ(help.out.rfind("Usage: velmor-merge [-o FILE] [-q] [--files-from=LIST [--null]] SOURCE...\n", 0), 0u)
        << help.out;
    EXPECT_NE(help.out.find("\nExamples:\n  velmor-merge -o all.pgn"), std::string::npos);
    EXPECT_NE(help.out.find("what was written before that source stays written"), std::string::npos);
}

}  // namespace
}  // namespace velmor
