#pragma once
// Ctrl-C, a hang-up or a kill ends velmor-merge at once, also while it
// waits on a silent pipe or a terminal, with the status a shell expects of
// a program ended by that signal (128 + its number). Nothing needs to be
// undone first: the text for -o is written into a file without a name,
// which the target's name reaches only when complete, so the target stays
// as it was; the progress line is cleared and a save's temporary file, on
// a file system that has no unnamed files, is removed.
namespace velmor::cli {

// Ends the program on SIGINT, SIGTERM and SIGHUP from now on, except for
// those ignored when it started (nohup), which stay ignored.
void endOnInterruptions();
// The terminal that shows the progress line now, to be cleared when a
// signal ends the program; -1 when none shows it.
void progressLineShownOn(int fd);

}  // namespace velmor::cli
