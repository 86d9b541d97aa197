#pragma once
// File names in messages on a terminal: a name that holds a control
// character (a line end, an escape sequence) would split the message or
// drive the terminal. Such a name is quoted as a shell would take it back
// and as coreutils' messages show it: 'a'$'\n''b'. Other names stay as they
// are, byte for byte.
#include <string>
#include <vector>

namespace velmor::cli {

// `name` quoted when it holds a control character, else `name` itself.
std::string quotedName(const std::string& name);

// `text` with every one of `names` that holds a control character
// quoted, and any control character left outside them escaped the same
// way, so that the text is one line of plain characters.
std::string withNamesQuoted(std::string text, std::vector<std::string> names);

}  // namespace velmor::cli
