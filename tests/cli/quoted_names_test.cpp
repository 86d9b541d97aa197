// Names with control characters in messages: quoted as a shell takes them
// back, the way coreutils' messages show them; other names untouched.
#include "quoted_names.h"

#include <gtest/gtest.h>

#include <string>

namespace velmor::cli {
namespace {

using namespace std::string_literals;

TEST(QuotedNamesTest, ANameWithControlCharactersIsQuotedAsAShellTakesItBack)
{
    const std::pair<std::string, std::string> cases[] = {
        {"games.pgn", "games.pgn"},
        {"with space, 'quote' and \xE9", "with space, 'quote' and \xE9"},  // no control character: as it is
        {"a\nb.pgn", "'a'$'\\n''b.pgn'"},
        {"\x1B[31mred", "$'\\033''[31mred'"},
        {"tab\t", "'tab'$'\\t'"},
        {"it's\n", "'it'\\''s'$'\\n'"},
        {"\r\n", "$'\\r\\n'"},
        {"del\x7F", "'del'$'\\177'"},
    };
    for (const auto& [name, quoted] : cases)
        EXPECT_EQ(quotedName(name), quoted) << name;
}

TEST(QuotedNamesTest, EveryNameInAMessageIsQuotedAndNoControlCharacterIsLeft)
{
    const std::string message = "Cannot open file dir/a\nb: No such file or directory";
    EXPECT_EQ(withNamesQuoted(message, {"b", "dir/a\nb", "a\nb"}),
              "Cannot open file 'dir/a'$'\\n''b': No such file or directory")
        << "the longest name that stands there";
    EXPECT_EQ(withNamesQuoted("unknown option '-\x1B'", {}), "unknown option '-$'\\033''");
    EXPECT_EQ(withNamesQuoted("Cannot open file x.pgn", {"x.pgn"}), "Cannot open file x.pgn");
}

}  // namespace
}  // namespace velmor::cli
