#pragma once
// Compressed files and archives for the tests, made by the same tools that
// make them out in the world (gzip, bzip2, xz, zstd, zip, bsdtar), in a
// folder of the test's own.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace velmor::testing {

// Runs `command` with /bin/sh in `dir`; true when it succeeded.
inline bool runIn(const TempDir& dir, const std::string& command)
{
    return std::system(("cd '" + dir.path("") + "' && " + command).c_str()) == 0;
}

// A collection in every line-end style, with bytes above 0x7F, a last line
// without a line end, and enough of it to take many pieces.
inline std::string sampleCollection()
{
    std::string text;
    std::uint32_t noise = 1;  // so that the compressed files are not tiny
    for (int game = 1; game <= 4000; ++game) {
        const std::string n = std::to_string(game);
        noise = noise * 1664525u + 1013904223u;
        text += "[Event \"Open " + n +
                "\"]\n[White \"M\xFC"
                "ller\"]\r\n[Black \"B" +
                std::to_string(noise) + "\"]\r\r";
        text += "1. e4 e5 2. Nf3 Nc6 " + n + "-0\n\n";
    }
    return text + "1. d4";
}

}  // namespace velmor::testing
