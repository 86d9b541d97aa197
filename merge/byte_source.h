#pragma once
// A source whose bytes come from somewhere other than a plain file or stream
// that the reader reads itself: a compressed file's decompressed bytes, or
// the members of an archive one after another. The merge workflow knows no
// format; the program hands the reader a source of this kind when it finds
// one (see SourceReader::openDecoded).
#include <cstddef>
#include <stdexcept>

#include "text_units.h"

namespace velmor {

class ByteSource {
public:
    // The source cannot be read on (a truncated or corrupt stream, an
    // archive without a member to take); what() gives the reason in the
    // decoder's words, for the command line to show after the message.
    class Broken : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~ByteSource() = default;

    // Up to `length` bytes of the present part into `into`; 0 at its end.
    // Throws Broken.
    virtual std::size_t read(char* into, std::size_t length) = 0;
    // Moves on to the next part (an archive's next member), which becomes a
    // block of its own; false when there is none. Throws Broken.
    virtual bool nextPart() = 0;
    // How many bytes of the source itself (the compressed bytes) have been
    // taken so far, to tell progress by.
    virtual ByteCount consumed() const = 0;
};

}  // namespace velmor
