#include "progress_line.h"

#include <sys/ioctl.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "file_io.h"
#include "interruption.h"

namespace velmor::cli {

namespace {

// "0:07", "12:34", "1:02:03".
std::string clockTime(double seconds)
{
    const auto s = static_cast<long long>(seconds < 0 ? 0 : std::llround(seconds));
    char out[32];
    if (s >= 3600)
        std::snprintf(out, sizeof out, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(out, sizeof out, "%lld:%02lld", s / 60, s % 60);
    return out;
}

// "812 MB", "3000 MB", "42.5 GB": four digits at most before the unit.
std::string amount(ByteCount bytes)
{
    char out[32];
    const double size = static_cast<double>(bytes);
    if (size < 1e10)
        std::snprintf(out, sizeof out, "%.0f MB", size / 1e6);
    else
        std::snprintf(out, sizeof out, "%.1f GB", size / 1e9);
    return out;
}

}  // namespace

ProgressLine::ProgressLine(int fd, std::optional<ByteCount> total) : fd_(fd), total_(total) {}

ProgressLine::~ProgressLine()
{
    clear();
}

std::string ProgressLine::text(ByteCount done, std::optional<ByteCount> total, double seconds, std::size_t width)
{
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f MB/s", rate / 1e6);
    std::vector<std::string> parts;
    if (total) {
        const ByteCount shown = done < *total ? done : *total;
        const int percent = *total ? static_cast<int>(shown * 100 / *total) : 100;
        parts.push_back(std::to_string(percent) + "% of " + amount(*total));
    } else {
        parts.push_back(amount(done));
    }
    parts.push_back(speed);
    parts.push_back(clockTime(seconds) + " elapsed");
    if (total && rate > 0 && done < *total)
        parts.push_back(clockTime(static_cast<double>(*total - done) / rate) + " left");
    std::string line = "velmor-merge: " + parts.front();
    for (std::size_t i = 1; i < parts.size() && line.size() + 2 + parts[i].size() <= width; ++i)
        line += ", " + parts[i];
    return line.substr(0, width);
}

std::size_t ProgressLine::width() const
{
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::string::npos;
    // The last column stays free: a line that fills it wraps on some terminals.
    return size.ws_col - 1u;
}

void ProgressLine::update(ByteCount done)
{
    const Clock::time_point now = Clock::now();
    if (now < next_)
        return;
    next_ = now + interval;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // Back to the line's start, the new text, and away with any rest of the
    // longer text before it.
    // A terminal that refuses the line costs nothing but the line.
    (void)writeAll(fd_, "\r" + text(done, total_, seconds, width()) + "\033[K");
    shown_ = true;
    progressLineShownOn(fd_);
}

void ProgressLine::clear()
{
    if (!shown_)
        return;
    progressLineShownOn(-1);
    (void)writeAll(fd_, "\r\033[K");
    shown_ = false;
}

}  // namespace velmor::cli
