/*
 * Starts a headless weston compositor as a child process inside a given runtime folder and waits
 * until its socket file appears there. It records either the socket name or why the start failed.
 * The screenshot method runs weston-screenshooter against that socket in a working folder and
 * returns the PNG the tool leaves there. Both child processes get their environment from one
 * helper, so each talks only to this compositor.
 */
#include "weston_display.h"

#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "program_path.h"

namespace velmor::testing {

namespace {

using Clock = ChildProcess::Clock;

// The compositor and the screenshooter both use this. DISPLAY and WAYLAND_SOCKET are removed so
// that a child cannot reach the desktop the tests run under.
ChildProcess::Options inFolder(const std::string& runtimeFolder, const std::string& socket)
{
    ChildProcess::Options options;
    options.environment["XDG_RUNTIME_DIR"] = runtimeFolder;
    // The compositor is given an empty name and so gets no WAYLAND_DISPLAY; the screenshooter is
    // given the socket it must connect to.
    if (!socket.empty())
        options.environment["WAYLAND_DISPLAY"] = socket;
    options.unset = {"DISPLAY", "WAYLAND_SOCKET"};
    return options;
}

}  // namespace

bool WestonDisplay::available()
{
    return !programPath("weston").empty() && !programPath("weston-screenshooter").empty();
}

WestonDisplay::WestonDisplay(const std::string& runtimeFolder) : runtimeFolder_(runtimeFolder)
{
    ::chmod(runtimeFolder.c_str(), 0700);
    const std::string socket = "velmor-test-wayland";
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{programPath("weston"), "--backend=headless-backend.so", "--use-pixman", "--debug",
                                 "--shell=desktop-shell.so", "--no-config", "--idle-time=0", "--width=1024",
                                 "--height=768", "--socket=" + socket, "--log=" + runtimeFolder + "/weston.log"},
        inFolder(runtimeFolder, {}));
    // Bounded: a compositor that has no socket after 20 s did not start.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    const std::string socketPath = runtimeFolder + "/" + socket;
    // Polls every 20 ms. A wait whose deadline is now does not block, and a non-zero answer is
    // taken as weston having ended before it made its socket.
    while (!std::filesystem::exists(socketPath) && Clock::now() < deadline) {
        if (server_->wait(Clock::now())) {
            failure_ = "weston ended at once; see " + runtimeFolder + "/weston.log";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Checked again because the loop also stops when the deadline passes.
    if (std::filesystem::exists(socketPath))
        name_ = socket;
    else
        failure_ = "weston made no socket within 20 s";
}

std::string WestonDisplay::screenshot(const std::string& folder) const
{
    // It names its file after the second it was taken in: a folder of
    // its own for each shot.
    std::filesystem::create_directories(folder);
    ChildProcess::Options options = inFolder(runtimeFolder_, name_);
    options.folder = folder;
    ChildProcess shooter({programPath("weston-screenshooter")}, options);
    // A non-zero result from the wait gives an empty path, whether the tool failed or the 20 s ran
    // out.
    if (shooter.wait(Clock::now() + std::chrono::seconds(20)) != 0)
        return {};
    // Only a file ending in .png counts; when there is none, the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            return entry.path().string();
    return {};
}

}  // namespace velmor::testing
