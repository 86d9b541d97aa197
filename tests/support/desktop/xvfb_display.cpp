#include "xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "program_path.h"

namespace velmor::testing {

bool XvfbDisplay::available()
{
    return !programPath("Xvfb").empty();
}

XvfbDisplay::XvfbDisplay()
{
    // Xvfb writes the number of the free display it took to descriptor 3
    // once it accepts clients: no guessed number, no race with another test.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = "no pipe";
        return;
    }
    ChildProcess::Options options;
    options.passAsFd3 = ends[1];
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{programPath("Xvfb"), "-displayfd", "3", "-screen",
                                                                      "0", screen, "-nolisten", "tcp", "-noreset"},
                                             options);
    ::close(ends[1]);

    std::string number;
    pollfd wanted{ends[0], POLLIN, 0};
    char c = 0;
    // Bounded: a server that does not come up within 20 s fails the test.
    while (::poll(&wanted, 1, 20000) > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ends[0]);
    if (number.empty())
        failure_ = "Xvfb did not start";
    else
        name_ = ":" + number;
}

}  // namespace velmor::testing
