#pragma once

namespace velmor {

// The progress after source k of n (1 <= k <= n), as a whole percentage.
// It is the value that k / n and then * 100, each rounded to a 64-bit
// significand (ties to even), and finally rounded to an integer (ties to
// even) give. Worked out with integers, so every compiler and CPU agrees,
// also where long double has only 53 bits.
//
// Why not simply round(100.0 * k / n): the panel has always shown what the
// x87's extended arithmetic gave, dividing first, and users who watch a
// known set of sources, or compare the window with its earlier versions,
// meet the same numbers. Near a half the two roundings on the way decide:
// 23 of 40 shows 58 where doubles give 57, and 59 of 200 shows 29 where
// exact arithmetic gives 30.
int progressPercent(int k, int n);

}  // namespace velmor
