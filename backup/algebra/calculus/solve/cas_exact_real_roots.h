#pragma once
// The real roots of a polynomial with exact rational coefficients, decided
// exactly: each square-free factor's roots are isolated by its Sturm chain
// and halved down to a width below the digits a decimal real holds. Roots
// closer together than a numeric search can part are told apart, and none
// is missed or made up. No engine state; throws cas::exact::ExactTooLarge
// when the work would grow past its limits.

#include <optional>
#include <vector>

#include "backup/algebra/calculus/shared/cas_exact_poly.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace solve {

struct ExactRealRoot {
  long double value;
  int multiplicity;
};

// The integer polynomial with the roots of the one whose coefficients are
// given, highest power first; nothing when one is not an exact rational.
std::optional<cas::exact::Poly> ExactPolynomial(const std::vector<CasNode*>& highestFirst);

// The distinct real roots of p (not constant), ascending.
std::vector<ExactRealRoot> ExactRealRoots(const cas::exact::Poly& p);

}  // namespace solve
