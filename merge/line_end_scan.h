#pragma once
// Finds the CR and LF bytes of a text 64 bytes at a time. Text lines are
// short, so one pass over bit masks of the line-end bytes costs far less
// than a search call per line.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmor {

// The bytes equal to `c` among the 64 bytes at `p`, one bit each, lowest
// bit first.
inline std::uint64_t byteMask64(const char* p, char c)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + std::ptrdiff_t{16} * part));
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        mask |= std::uint64_t{bits} << (16 * part);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= std::uint64_t{p[i] == c} << i;
    return mask;
#endif
}

// The LF bytes of the 64 bytes at `p`, one bit each, lowest bit first.
inline std::uint64_t lineFeedMask64(const char* p)
{
    return byteMask64(p, '\n');
}

// Calls on(p) for each p in [begin, end), in order, where *p is a line end
// that is not half of a CR LF: an LF after a byte other than CR, or a CR
// before a byte other than LF. `crBefore` tells whether the byte before
// `begin` was a CR. A CR at end - 1 is not reported: what follows it is not
// known here.
template <typename OnByte>
inline void forEachLoneLineEnd(const char* begin, const char* end, bool crBefore, OnByte&& on)
{
    const char* p = begin;
    std::uint64_t crCarry = crBefore ? 1 : 0;  // p[-1] is CR
    // Each 64 bytes give a bit mask of their CRs and one of their LFs; the
    // halves of a CR LF line up when a mask is shifted by one place, so text
    // whose line ends are all CR LF costs no step per line. The byte after
    // the 64 decides their last CR, so it must be inside the text.
    for (; end - p > 64; p += 64) {
        const std::uint64_t cr = byteMask64(p, '\r');
        const std::uint64_t lf = byteMask64(p, '\n');
        const std::uint64_t lfAfterCr = lf & (cr << 1 | crCarry);
        const std::uint64_t crBeforeLf = cr & (lf >> 1 | std::uint64_t{p[64] == '\n'} << 63);
        crCarry = cr >> 63;
        for (std::uint64_t lone = (lf ^ lfAfterCr) | (cr ^ crBeforeLf); lone != 0; lone &= lone - 1)
            on(p + __builtin_ctzll(lone));
    }
    for (; p < end; ++p) {
        if ((*p == '\n' && crCarry == 0) || (*p == '\r' && p + 1 < end && p[1] != '\n'))
            on(p);
        crCarry = *p == '\r' ? 1 : 0;
    }
}

}  // namespace velmor
