#pragma once
// Greatest common divisors of expressions: integers, fractions, products,
// integer powers and polynomials (subresultant algorithm, recursive in one
// main variable at a time), and the holding of non-polynomial parts as
// atoms (Inert, opcode 89) that polynomial work needs first.
//
// The main variable of a polynomial gcd is the first atom (ascending
// CasCompareTrees order) of the first operand that is also an atom of the
// second. Arguments are consumed; the routines that take slots replace
// their contents by the cofactors (the arguments divided by the gcd).
//
// Errors: a non-positive integer exponent reaching the power rules, and
// missing arguments, raise 156 (callers hold negative powers first); an
// error node met by CasGcdWithCofactors ends that gcd with 0 and is handed
// back as a cofactor; division by the gcd can raise CasPolyDivide's 4.

#include <optional>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

// ---- holding ----
// Non-polynomial parts held: reals, complex numbers, held atoms, powers
// with negative, huge or non-integer exponents (b^(n*r + c) with b > 0, an
// integer n and a rational c becomes b^c times a polynomial power of the
// held b^r, so that 5^(t+1) and 5^t share one atom).
CasNode* CasHoldNonPolynomialParts(CasNode* tree);
// Lighter: any integer power keeps its power and has its base processed;
// every non-integer power is held whole.
CasNode* CasHoldIntegerPowerBases(CasNode* tree);
// Only reals, complex numbers and held atoms, through sums, products and
// powers.
CasNode* CasHoldNumbers(CasNode* tree);
// CasReleaseHolds (cas_holds.h), then the released nodes re-evaluated.
CasNode* CasReleaseHoldsAndEval(CasNode* tree);

// ---- gcds ----
// For the commands: Undefined for an unsigned infinity, error node or
// Undefined; 1 with a non-real; +infinity when both hold an infinity; two
// constants whose ratio is not rational have gcd 1.
CasNode* CasGcdOfValues(CasNode* a, CasNode* b);
// For contents of coefficient lists.
CasNode* CasGcd(CasNode* a, CasNode* b);
CasNode* CasGcdWithCofactors(CasNode** a, CasNode** b);
// Both expanded already.
CasNode* CasGcdExpanded(CasNode* a, CasNode* b);
// The same with x (kept) as the main variable of the remainder sequence:
// both expanded polynomials that are not bare integers, x among the atoms
// of one of them. The sequence's coefficients swell with the degree in its
// main variable, so a caller that knows a variable of low degree names it.
CasNode* CasGcdExpandedIn(CasNode* a, CasNode* b, const CasNode* x);
// Coefficient lists: the gcd list.
CasNode* CasSubresultantGcd(CasNode* a, CasNode* b);
// gcd of an integer leaf and the integer content of an expression.
CasNode* CasGcdIntegerWithExpression(CasNode* integer, CasNode* tree);
// p / g for a gcd g of p (exact division), p taken over.
CasNode* CasDivideByGcd(CasNode* p, const CasNode* g);
// Holds, gcd with cofactors, releases: a and b divided by the gcd, which
// is returned.
CasNode* CasCancelCommonFactor(CasNode** a, CasNode** b);
// The same on a numerator and denominator, the gcd discarded; an error node
// on either side becomes the numerator over 1.
void CasCancelCommonFactorPair(CasNode** numerator, CasNode** denominator);

// The gcds with cofactors inside a scope expand through one memo (each
// expansion gives CasExpand's tree, node for node): the given one, shared
// with the caller's own expansions, or else a memo of the scope's own, made
// when first used, unless a scope is open already. A memo given replaces
// the open one for the scope.
class CasGcdExpansionScope {
 public:
  explicit CasGcdExpansionScope(CasExpandMemo* memo = nullptr);
  ~CasGcdExpansionScope();
  CasGcdExpansionScope(const CasGcdExpansionScope&) = delete;
  CasGcdExpansionScope& operator=(const CasGcdExpansionScope&) = delete;

 private:
  friend CasExpandMemo* CasGcdExpansionMemo();
  CasGcdExpansionScope* previous_;
  CasExpandMemo* memo_;
  std::optional<CasExpandMemo> own_;
  bool opened_ = false;
};
// The memo of the open scope (made now if it has none yet), or null.
CasExpandMemo* CasGcdExpansionMemo();
// For tests: false makes every scope open nothing, so that each expansion
// is a plain CasExpand.
void CasSetGcdSharedExpansions(bool on);
// For tests: false sends the gcds of small integer polynomials in one name
// the general way instead of computing them on machine words.
void CasSetGcdOnWords(bool on);
// For tests: false makes the gcds with cofactors hand copies of their
// expanded operands to CasGcdExpanded even where the word way could read
// them in place.
void CasSetGcdReadsInPlace(bool on);
// For tests: false makes the power rule of the gcd with cofactors copy the
// power's base out of it and once more for every unit of the exponent.
void CasSetGcdPowerRuleTakesBase(bool on);
// Off only for tests: the first unit of the power rule always works on a copy.
void CasSetGcdPowerRuleReadsBaseInPlace(bool on);
