/*
 * Formats byte counts in binary units, rounded up to a tenth, and builds the refused-copy message
 * from two of them.
 */
#include "copy_refusal.h"

namespace velmor {
namespace {

// `bytes` in `unit`s, rounded up to a tenth, without a ".0".
std::string inUnits(ByteCount bytes, ByteCount unit, const char* name)
{
    // Adding unit - 1 before dividing rounds up: 1.5 MiB plus one byte gives 16 tenths, read as
    // "1.6 MiB".
    const ByteCount tenths = (bytes * 10 + unit - 1) / unit;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text + " " + name;
}

}  // namespace

std::string readableSize(ByteCount bytes)
{
    constexpr ByteCount kib = 1024, mib = kib * 1024, gib = mib * 1024;
    if (bytes >= gib)
        return inUnits(bytes, gib, "GiB");
    if (bytes >= mib)
        return inUnits(bytes, mib, "MiB");
    if (bytes >= kib)
        return inUnits(bytes, kib, "KiB");
    // Below 1 KiB the count is exact and unrounded.
    return std::to_string(bytes) + " bytes";
}

std::string copyRefusal(ByteCount selected, ByteCount limit)
{
    return "Cannot copy " + readableSize(selected) + " to the clipboard: at most " + readableSize(limit) +
           " can be copied at once";
}

}  // namespace velmor
