#pragma once
// The failures that commands report to the user. Each carries the fixed,
// user-facing message (see messages.h); the shell shows it in the
// application's error box.
#include <stdexcept>
#include <string>
#include <utility>

#include "messages.h"

namespace velmor {

// The system's words for the errno value `error` ("No space left on
// device"), for an error's reason; empty for 0.
std::string systemReason(int error);

class Exception : public std::runtime_error {
public:
    // `reason` says why in the system's or a decoder's words ("all.pgn: No
    // space left on device"). The window shows only the fixed message; the
    // command line adds the reason after a colon.
    explicit Exception(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason))
    {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A source cannot be opened (or is not a regular file).
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A source holds bytes after a NUL that are not padding (UTF-16, binary).
class ENotTextFile : public Exception {
public:
    using Exception::Exception;
};

// The target file cannot be created.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// The merged text is full, or writing the target broke off.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// Memory ran out while a source was read or converted.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception(messages::outOfMemory) {}
};

// The silent error: the error box drops it without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception("") {}
};

}  // namespace velmor
