#pragma once
// A decimal command whose terms cancel, valued on the exact digits of its
// reals. A stored value or ans is the real its 13 digits spell, and a typed
// decimal the digits typed; in 13-digit steps a difference of such a real
// and its source loses what the cancelling leaves: sin(7)->r, then
// r-sin(7), showed 0 for 1.09E-14, and 3333333333.333->c, then int(c)-c,
// showed -0.3330001831055 for -0.333 (the double's own rounding of c).
//
// The reading is the command with every name that holds a number, ans when
// it holds one, int and intg of such a real, and a with's name given such a
// value, put in as those numbers. Where the big-integer bounds of
// cas_radical_digits read the rest (numbers, pi, e, roots, sin, cos, tan,
// tan^-1 in radians, ln),
// they fix 13 digits of it; a value worked out in steps more than a unit of
// its 13th digit off them shows theirs.
//
// Reads names and ans only (no store writes). Bounding may raise as
// CasConstantByDigits raises.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The command (borrowed, as parsed, before evaluation) read on the exact
// digits of its reals: an owned constant tree, or null for a command with no
// real in it, no sum, a part the reading keeps as a name, or too large to
// bound cheaply.
CasNode* CasExactReadingOf(const CasNode* command);

// The value (owned) worked out in a decimal command, and the command's
// reading (owned, may be null): the reading's 13 sure digits where they
// prove a real or integer value off by more than a unit of its 13th digit,
// else the value as it was.
CasNode* CasSettleOnExactReading(CasNode* reading, CasNode* value);

// The tree (owned) with every name that holds a number, ans when it holds
// one, an element of a stored list or of ans, and a with's name given a
// number, put in as those numbers; the rest as it was.
CasNode* CasNumbersForNames(CasNode* tree);

// In a decimal command, each relation, signum or arg in the tree (owned)
// that is of numbers alone, a fraction among them, once its names are read
// (CasNumbersForNames) takes those numbers, so that its typed and stored reals are the exact
// decimals they spell beside a fraction, as typed ones are: (-44/7)->r,
// then r=-44/7, held on the fraction rounded to r's own 13 digits.
CasNode* CasReadNamesOfNumberRelations(CasNode* tree);

namespace cas {

// Marks, for its lifetime, a decimal command that has a reading and is
// settled on it (see CasHasExactReading). Off when on is false; an error
// frame unwinding through it ends the mark too.
class ExactReadingScope {
 public:
  explicit ExactReadingScope(bool on);
  ~ExactReadingScope();
  ExactReadingScope(const ExactReadingScope&) = delete;
  ExactReadingScope& operator=(const ExactReadingScope&) = delete;

 private:
  bool on_;
};

}  // namespace cas

// 1 while a decimal command with a reading of its typed digits is worked
// out: parts of it worked out before a with puts its values in are
// roundings that the steps and the settling on the reading account for.
int CasHasExactReading();
