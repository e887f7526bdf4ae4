#pragma once
// The parts of an expression whose derivatives the taylor command's
// derivative method takes one by one. In a difference quotient of inverse
// circular or hyperbolic functions each term of the numerator is one, in a
// name of its own for its function's argument: over a common denominator
// the derivatives of sinh^-1(x + 2h) - sinh^-1(x - h) in h grew past the
// pool within four orders, where those of sinh^-1(t) in t stay a power of
// 1 + t^2 times a polynomial. Any other expression is one part, whole.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::sums {

// Its k-th derivative in the command's variable at the point is slope^k
// times that of expression in variable at point. All trees its own.
struct DifferentiatedPart {
  CasNode* expression = nullptr;
  CasNode* variable = nullptr;
  CasNode* point = nullptr;
  CasNode* slope = nullptr;  // null: 1
};

// The parts of expression for derivatives in variable at point; a shift
// above 0 (the quotient's numerator) allows splitting. Only reads its
// arguments.
std::vector<DifferentiatedPart> DifferentiatedParts(const CasNode* expression, const CasNode* variable,
                                                    const CasNode* point, int shift);
// Frees every part's trees and empties the list.
void FreeParts(std::vector<DifferentiatedPart>& parts);

}  // namespace cas::sums
