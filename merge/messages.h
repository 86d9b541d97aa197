#pragma once
// Every fixed text that the user sees from the merge workflow: the messages
// its failures carry and the texts of the status panels and the information
// box. They stay exactly as they are, byte for byte: users and their scripts
// know them. A "%s" stands for a path, which withPath puts in.
#include <string>

namespace velmor {

namespace messages {
inline constexpr const char* cannotOpen = "Cannot open file %s";
inline constexpr const char* notText = "File %s is not an 8-bit text file";
inline constexpr const char* cannotCreate = "Cannot create file %s";
inline constexpr const char* saveFailed = "Failed to Save Stream";
inline constexpr const char* textFull = "RichEdit line insertion error";
inline constexpr const char* outOfMemory = "Out of memory";
// A failure that is none of the program's own and carries no text.
inline constexpr const char* unexpectedError = "Unexpected error";
inline constexpr const char* importDone = "Import successful";

// The item count panel: "3 item(s)".
inline std::string itemCount(int count)
{
    return std::to_string(count) + " item(s)";
}

// The progress panel: "67 % complete".
inline std::string progress(int percent)
{
    return std::to_string(percent) + " % complete";
}
}  // namespace messages

// Puts `path` in place of the one "%s" of a fixed message. The path is data,
// never a format: "%s", "%1" or "%n" inside it stay as they are.
std::string withPath(const std::string& fixedText, const std::string& path);

}  // namespace velmor
