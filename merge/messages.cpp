/*
 * Puts a path into a fixed message by splicing strings, not formatting, so the path's characters
 * stay as they are.
 */
#include "messages.h"

namespace velmor {

std::string withPath(const std::string& fixedText, const std::string& path)
{
    const auto at = fixedText.find("%s");
    // Text without "%s" comes back unchanged; otherwise only the first "%s" is replaced.
    if (at == std::string::npos)
        return fixedText;
    std::string out = fixedText.substr(0, at);
    out += path;
    out += fixedText.substr(at + 2);
    return out;
}

}  // namespace velmor
