#pragma once
// Integrals of a piecewise whose condition holds the integration variable,
// or a name awaiting a value. The condition waits for the variable's values
// while the integrand is evaluated (cas::ValueBodyScope); here the range is
// cut where a condition can change its truth, and each piece is integrated
// with the branches chosen inside it.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Null, the node untouched, when the integrand holds no piecewise.
// Otherwise the node is consumed: the sum of the pieces' integrals, or the
// node itself, final, where the cuts or the choices cannot be made (an
// indefinite integral, a bound or a condition on another name, a
// condition the solver cannot cut).
CasNode* CasIntegratePiecewise(CasNode* node);
