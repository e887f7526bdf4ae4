#pragma once
// Newton's method on a polynomial's own coefficients, in extended precision,
// for a root that the search found on a deflated polynomial: deflation
// carries the earlier roots' rounding into the later ones, so a root is
// taken back to the polynomial that was given before its digits are shown.
// No store access, no engine state; never blocks.

#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

// given: the coefficients, the leading one first. z: a finite approximation
// of a root, replaced by the refined root rounded to 13 digits when a step
// brought |p(z)| down; left as it was otherwise (a multiple root where
// Newton stalls, a value past the range, a coefficient that is not finite).
// True when z changed.
bool NumRefineRoot(const std::vector<BcdComplex>& given, BcdComplex& z);

// True when p'(z) is clearly not 0 next to the size of the terms of p' at
// z: z is a simple root, so two roots found there are one root found twice.
bool NumIsSimpleRoot(const std::vector<BcdComplex>& given, const BcdComplex& z);

// True when |p(z)| is within rounding of the size of p's terms at z: a
// root shown to 13 digits leaves at most that much. A search that stalled
// away from every root leaves far more, and the point is no root at all.
bool NumIsSettledRoot(const std::vector<BcdComplex>& given, const BcdComplex& z);

// True when p and its first count - 1 derivatives all vanish at z next to
// the sizes of their terms: z may stand for count roots. A point inside a
// cluster of close roots leaves p tiny but not p'', and is one root there.
bool NumIsRootOfOrder(const std::vector<BcdComplex>& given, const BcdComplex& z, int count);

// All roots at once by the Aberth iteration in extended precision, from the
// approximations in roots (one per root, as many as the degree). True when
// every root settles with p(z) at rounding size and no two coincide; roots
// then hold them rounded to 13 digits. False leaves roots as they were.
bool NumAberthRoots(const std::vector<BcdComplex>& given, std::vector<BcdComplex>& roots);
