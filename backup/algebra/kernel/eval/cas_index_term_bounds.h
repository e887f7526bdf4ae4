#pragma once
// Guaranteed bounds on a sum or product sign taken term by term in degree
// mode, so that its value shows only right digits. Each term's value is
// rounded to 13 digits once, but a sum of a few hundred of them gathers
// those roundings far past a unit of its own 13th digit (the sum of
// sin(j*pi) from 1 to 228 showed 5.939267850516E-3 for 5.939267850976E-3),
// and a product in 13-digit steps gathers one more rounding per factor.
// Here each term, the index value put into the term as typed, is taken as
// a pair of long doubles with a bound on its error (sin, cos and tan of a
// multiple of pi beside a rational in degrees to some 30 digits on a wide
// pi, sums, products, quotients, abs and whole powers of them kept so;
// any other part from its interval bounds), and the terms added or
// multiplied so.
//
// Reads the trees it is given; raises only a break.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

namespace cas {

class IndexTermBounds {
 public:
  // body is the term as typed (its angles the degree pass's radian
  // measures), index the name that runs; both are read here, and index
  // again by each Add. A name beside the index that holds an exact
  // constant is bounded on that value.
  IndexTermBounds(const CasNode* body, const CasNode* index, bool sum);
  ~IndexTermBounds();
  IndexTermBounds(const IndexTermBounds&) = delete;
  IndexTermBounds& operator=(const IndexTermBounds&) = delete;

  // Takes in the term at the index's value (a whole number leaf, read
  // only). Once a term has no bounds, the whole has none.
  void Add(const CasNode* indexValue);

  // For a range taken upward in place of a downward one: a sum's bounds
  // negated, a product's inverted (unknown where they hold 0).
  void Reverse();

  // The value of the term last taken in, to 13 digits, where it had one:
  // for a term the decimal functions refuse past their limits.
  bool LastTerm(BcdReal* out) const;

  // What to show for the value worked out term by term in 13-digit steps:
  // 0 where it lies within its error bound of 0; a new leaf with the digits
  // the bounds fix, or 0, where they prove the steps' value off
  // (CasSureDigitsOfBounds); null where it stands, and
  // where the steps' value lies far further from the bounds than its
  // roundings can take it (the bounds then read some term otherwise than
  // the evaluation did, and are not trusted).
  CasNode* Settle(const BcdReal& stepped) const;

  // Whether the bounds on the whole are known and finite.
  bool Known() const;

  // Whether the bounds are known and the steps' value lies far further
  // from them than its roundings can take it.
  bool Contradicts(const BcdReal& stepped) const;

 private:
  // The bounds on the whole, where known and finite.
  bool Total(CasBounds* total) const;
  // Whether a value lies past the reach of its steps' roundings.
  bool Beyond(const CasBounds& total, long double value) const;

  CasNode* body_;
  const CasNode* index_;
  bool sum_;
  bool known_ = true;
  int count_ = 0;
  BcdWideValue last_;
  CasBounds total_{0, 0};    // a product's
  BcdWideValue sumValue_;    // a sum's
  // The sum of the terms' magnitudes, each the sum of its summands' (a
  // term whose parts cancel is rounded on their size): what a sum's
  // roundings scale with.
  long double magnitude_ = 0;
};

}  // namespace cas
