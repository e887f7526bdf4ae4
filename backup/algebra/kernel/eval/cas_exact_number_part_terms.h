#pragma once
// seq, a sum or a product sign in a decimal command whose term takes int,
// intg or frac of an expression in the index, or a mod or piecewise of it
// beside a stored name: worked out exactly, the
// reals typed or read back taken on their digits, and approximated once
// as the command's answer. Evaluated first with the index free, k/j of a
// stored 7. became k*0.1428571428571, 7 times that 0.9999999999999, and
// int of it 0 in place of 1.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// The exact value of *node (taken over) when it is such a form: its
// operands numbers, names, pi and e under rational arithmetic, int, intg,
// frac, mod, piecewise (relations and logic in its condition), roots, abs,
// max, min, factorials, exp, ln, log, sin, cos, tan and inner sums,
// products and seqs (the number part may take their index), not in
// Assistant mode, and the value a number, a constant with nothing of a
// number part, sign or choice left in it, or a list of them. Null, with
// the tree unchanged, for any other.
CasNode* EvaluateExactNumberPartTerms(CasNode* node);

}  // namespace cas
