#pragma once
// All complex roots of a polynomial, found numerically and reported sorted
// with equal roots merged and counted.
//
// Coefficients, roots and multiplicities travel through list items of one
// folder of the memory store (normally "@APLWORK"); the routine keeps its
// working polynomial ("pol_co1") and its sort buffer ("pol_buf") there too,
// so all of its state lives in the store. Each root is found by Laguerre's
// method on the deflated polynomial, polished against the given
// coefficients, and offered in simpler forms (rounded, purely real or
// imaginary, a small fraction) when such a form fits at least as well.
//
// Runs on the calculator thread; polls for a break between roots and
// inside the search.

#include <cstdint>

inline constexpr char kNumRootsWorkPoly[] = "pol_co1";
inline constexpr char kNumRootsSortBuffer[] = "pol_buf";

// n is the degree (1 to 9998). The caller's items:
//   coefName    n + 1 elements, element 0 the leading coefficient;
//   resultName  n elements of 24 bytes, filled with the distinct roots in
//               order (real roots ascending, then complex ones by real and
//               imaginary part), 0 after the last;
//   multName    n elements of 4 bytes (element kind 6), the multiplicity of
//               each root, 0 after the last.
// Returns 0, or: 4 an item cannot be created, read or written; 8 the degree
// is below 1, the leading coefficient is zero, or a coefficient divided by
// it is not finite; 27 a root is not finite after polishing or a
// comparison failed without a code; 1 a break; otherwise the code of a
// failing complex operation. On failure the work items and the caller's
// three items are deleted; on success only the work items.
int NumPolyRoots(int n, const char* folder, const char* coefName, const char* resultName, const char* multName);
