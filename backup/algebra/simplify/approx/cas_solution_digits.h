#pragma once
// The values of solutions x = c, c an exact real constant, as the digits
// that bounds on c fix. A stored decimal answer read back as the exact
// decimals its 13 digits spell, with a value put in, holds roots of large
// numbers whose terms cancel far past 13 digits (-1.497920997y +
// 0.02631578947 (3240y^2 - 8595.3975)^0.5 at y = 7000); approximated in
// 13-digit steps, the small root kept only the digits the cancelling left.
//
// Reads and rewrites the answer only; bounding may raise as CasApproximate
// raises.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Each entry of the answer (a solution x = c or a list of them) has its c
// replaced by a real leaf of 13 sure digits where the bounds settle them;
// an integer or a fraction stays, for the approximation to round. True when
// every entry was; false when one is no such solution, its c holds anything
// the bounds do not read, or bounds at the most digits tried leave it
// unsettled (a value of 0 among them); the others are rewritten all the same.
bool CasSolutionsBySureDigits(CasNode* answer);

// Each bound of an inequality and each value of a solution x = c in the
// answer (one relation, a chain or a list of them) that is an exact real constant whose 13-digit steps round it
// to 0 or miss its 13th digit is replaced by the digits bounds on it fix:
// beside a near tie,
// -sqrt(314159265358985-10^14 pi)/10^7 < x < sqrt(...)/10^7 came out as
// 0 < x < 0, FALSE. The others stay for the approximation. Raises
// Overflow where bounds cannot settle such a constant and a sum in it
// cancels past the 13-digit steps (its 10 shown digits move when its
// sums move by their rounding).
void CasTinyInequalityBoundsBySureDigits(CasNode* answer);
