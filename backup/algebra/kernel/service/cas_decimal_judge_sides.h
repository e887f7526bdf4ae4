#pragma once
// judge of a relation in a decimal command, where the 13-digit steps make
// two different sides one: tan(y+45) against tan(y+45-10^-12) both rounded
// to tan(y+45), and e^12345.5 against e^(12345.5+10^-16) to the same
// number, were judged equal. The typed sides, decimals read as the exact
// decimals typed, are judged as Standard mode judges them; where that
// decides, its answer stands, and where it leaves the relation open while
// the rounded sides meet, the relation is Undefined, never the truth value
// of sides that only look alike.
//
// Reads its argument only; the evaluations it makes are guarded, so an
// error is left to the usual road, which raises it again.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// The judges in a typed command (owned; not yet folded or scaled) that are
// not under a with, sum, product, seq, integral or solve replaced by their
// decision where the rule above gives one. Only in a decimal command
// outside the Assistant display; the tree is returned as it came otherwise.
CasNode* DecimalJudgesOnExactSides(CasNode* tree);

}  // namespace cas
