#pragma once
// Names are bytes; only the ASCII letters of a suffix are matched in either
// case, so a name in any charset compares as it is stored.
#include <algorithm>
#include <cctype>
#include <string_view>

namespace velmor::decode {

// Whether `name` ends with `suffix`, which is in lower case.
inline bool endsWithNoCase(std::string_view name, std::string_view suffix)
{
    return name.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char lower, char c) { return lower == std::tolower(static_cast<unsigned char>(c)); });
}

}  // namespace velmor::decode
