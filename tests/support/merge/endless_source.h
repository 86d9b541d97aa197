#pragma once
// A source that never ends: games written into a socket by a thread of its
// own for as long as anyone reads them. A run over it ends only when it is
// stopped, which is what tests of stopping need.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "source_reader.h"

namespace velmor::testing {

class EndlessSource {
public:
    EndlessSource()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_) != 0)
            ends_[0] = ends_[1] = -1;
        writer_ = std::thread([this] { writeGames(); });
    }
    ~EndlessSource()
    {
        stop_ = true;
        ::shutdown(ends_[0], SHUT_RDWR);
        writer_.join();
        for (int end : ends_)
            if (end >= 0)
                ::close(end);
    }
    EndlessSource(const EndlessSource&) = delete;
    EndlessSource& operator=(const EndlessSource&) = delete;

    // Opens the endless stream in `reader` under `name`.
    void openIn(SourceReader& reader, const std::string& name) { reader.openStream(ends_[0], name); }

private:
    void writeGames()
    {
        std::string games;
        for (int i = 0; i < 1000; ++i)
            games += "[Event \"Endless\"]\n1. e4 e5 2. Nf3 *\n\n";
        while (!stop_)
            if (::send(ends_[1], games.data(), games.size(), MSG_NOSIGNAL) < 0)
                break;
    }

    int ends_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

}  // namespace velmor::testing
