#pragma once
// The message of a copy refused for its size. A person who presses Ctrl+C
// on a selection too large for the clipboard must learn that nothing was
// copied, why, and how much can be; a beep alone says none of it, and many
// desktops do not sound it.
#include <string>

#include "text_units.h"

namespace velmor {

// A size as a person reads it: "512 bytes", "64 MiB", "64.1 MiB", "3 GiB".
// Rounded up to a tenth, so a size just over a limit never reads as the
// limit itself.
std::string readableSize(ByteCount bytes);

// "Cannot copy 300 MiB to the clipboard: at most 64 MiB can be copied at once"
std::string copyRefusal(ByteCount selected, ByteCount limit);

}  // namespace velmor
