#include "interruption.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "unfinished_save.h"

namespace velmor::cli {

namespace {

volatile sig_atomic_t lineTerminal = -1;

// Only what is safe in a signal handler: write, unlink, raise.
void endNow(int which)
{
    if (lineTerminal >= 0)
        (void)!::write(lineTerminal, "\r\033[K", 4);
    removeUnfinishedSaveFile();
    // The handler was reset to the default and the signal is not held back
    // while it runs (SA_RESETHAND, SA_NODEFER): this ends the program.
    ::raise(which);
    ::_exit(128 + which);
}

}  // namespace

void endOnInterruptions()
{
    struct sigaction action {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int which : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(which, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(which, &action, nullptr);
    }
}

void progressLineShownOn(int fd)
{
    lineTerminal = fd;
}

}  // namespace velmor::cli
