#pragma once
// toFrac and the operator forms of the parser.
//
// Decimal reals made exact: a decimal real holds at most 15 significant
// digits times a power of ten, so its value is exactly a rational with a
// power of ten for denominator, which toFrac gives in lowest terms (no
// search for a nearby simple fraction: 0.333333333333333 is not 1/3). Used
// on command input, on every value fetched from the store and on bodies of
// user functions, so that a stored 0.5 computes as 1/2. Reals that are not
// finite, and finite ones whose exact form would pass the big-integer range
// (exponents beyond about 590), keep their decimal value rather than fail.
//
// The operator forms (unary minus 120, subtraction 121, division 122, the
// square-root sign 173) never survive evaluation: each handler rewrites its
// node into the canonical sum, product or power.
//
// Everything takes over its tree or node and returns the result; a handler
// given a node of another opcode or operand count raises 156.

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// Switches approximate arithmetic off for a scope, and back on at its end
// (raises included) when it was on.
class ExactArithScope {
 public:
  ExactArithScope() : wasOn_(CasIsApproxArith() != 0) { CasClearApproxArith(); }
  ~ExactArithScope() {
    if (wasOn_) CasSetApproxArith();
  }
  ExactArithScope(const ExactArithScope&) = delete;
  ExactArithScope& operator=(const ExactArithScope&) = delete;

 private:
  bool wasOn_;
};

}  // namespace cas

// Handler of toFrac (opcode 203): CasRealsToRationals of its operand.
CasNode* CasEvalToFrac(CasNode* node);
// Every real leaf of the tree made exact; pi and e are left alone (their
// operand is their decimal value).
CasNode* CasRealsToRationals(CasNode* tree);
// The same for the tree itself and the terms and factors of nested sums
// and products only (coefficients of a polynomial).
CasNode* CasRationalizeTermNumbers(CasNode* tree);
// A real leaf (else 156) as its exact integer or fraction.
CasNode* CasRealLeafToRational(CasNode* leaf);
// A finite non-negative decimal real as its exact rational; exponents of
// +-999 and values beyond the big-integer range give the real leaf back.
// Exact whatever the approximate-arithmetic switch says (which is kept).
CasNode* CasBcdToRational(const BcdReal& value);

// -a as (-1)*a distributed over a sum: -(a+b) is -a-b.
CasNode* CasEvalNegate(CasNode* node);
// a-b as a + (-1)*b distributed, dispatched as a sum.
CasNode* CasEvalSubtract(CasNode* node);
// a/b as a*b^(-1), dispatched as a product; a matrix divisor gives error
// node 9.
CasNode* CasEvalDivide(CasNode* node);
// The square-root sign: a^(1/2).
CasNode* CasEvalSquareRoot(CasNode* node);
