#pragma once
// What the desktop tests share: a scratch folder on the build tree's disk
// (the merged text's file goes to a folder on a disk, so a tmpfs /tmp
// would not do), sources of made-up games, and the window probe started
// with the environment a test gives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "child_process.h"

namespace velmor::testing {

using Clock = ChildProcess::Clock;
using namespace std::chrono_literals;

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(VELMOR_DESKTOP_SCRATCH);
        std::string pattern = std::string(VELMOR_DESKTOP_SCRATCH) + "/run-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        textFolder = folder("text");
    }

    void TearDown() override
    {
        probe.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    std::string folder(const std::string& name) const
    {
        const std::string path = scratch + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }

    // Source `name` of about `bytes` of games, as the corpus of a month's
    // games looks; its path.
    std::string writeSource(const std::string& name, std::size_t bytes) const
    {
        const std::string game = "[Event \"" + name +
                                 "\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n"
                                 "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 1-0\n\n";
        std::string block;
        while (block.size() < (1u << 20))
            block += game;
        std::ofstream out(scratch + "/" + name, std::ios::binary);
        for (std::size_t written = 0; written < std::max<std::size_t>(bytes, 1); written += block.size())
            out.write(block.data(),
                      static_cast<std::streamsize>(std::min(block.size(), std::max<std::size_t>(bytes, 1) - written)));
        return scratch + "/" + name;
    }

    // Starts the probe with `args`; the merged text's file goes to
    // `textFolder`.
    void startProbe(std::vector<std::string> args, ChildProcess::Options options)
    {
        args.insert(args.begin(), VELMOR_WINDOW_PROBE);
        options.talk = true;
        options.environment["TMPDIR"] = textFolder;
        // A desktop session has its runtime folder; without one Qt would
        // make one in TMPDIR.
        if (!options.environment.count("XDG_RUNTIME_DIR")) {
            options.environment["XDG_RUNTIME_DIR"] = folder("runtime");
            std::filesystem::permissions(folder("runtime"), std::filesystem::perms::owner_all);
        }
        probe = std::make_unique<ChildProcess>(args, options);
        ASSERT_TRUE(probe->started());
    }

    std::string scratch;
    std::string textFolder;
    std::unique_ptr<ChildProcess> probe;
};

}  // namespace velmor::testing
