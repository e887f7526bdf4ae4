#pragma once
// The expansion rules of the series engine, one per kind of expression:
// the sum and product rules, powers (with constant bases and bases
// depending on the variable), ln and log, the trigonometric and hyperbolic
// functions and their inverses (rewritten through exponentials and
// logarithms), and every other function through successive derivatives.
//
// Each rule takes the series node (whose expression has the rule's kind;
// another kind raises 156), the requested order and the sum-met flag, and
// answers with the node updated or the Failed leaf, as CasSeriesExpand.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasSeriesSum(CasNode* node, int order, std::uint8_t* flag);
CasNode* CasSeriesProduct(CasNode* node, int order, std::uint8_t* flag);
CasNode* CasSeriesPower(CasNode* node, int order, std::uint8_t* flag);
CasNode* CasSeriesConstPower(CasNode* node, int order, std::uint8_t* flag);
CasNode* CasSeriesVarPower(CasNode* node, int order, std::uint8_t* flag);
// Off only for the tests that compare the power recurrence and the one of
// e^g, worked out on machine words for exact (complex) rational
// coefficients, with their tree steps (on by default).
void CasSetSeriesPowerOnWords(bool on);
CasNode* CasSeriesLn(CasNode* node, int order, std::uint8_t* flag);
CasNode* CasSeriesLog(CasNode* node, int order, std::uint8_t* flag);
// sin, cos, tan, their hyperbolic forms and all inverses.
CasNode* CasSeriesTrig(CasNode* node, int order, std::uint8_t* flag);
CasNode* CasSeriesByDerivatives(CasNode* node, int order);

// Recurrence helpers. Coefficient of exponent e (copy, 0 when absent).
CasNode* CasSeriesCoefficientAt(const CasNode* list, int e);
// sum over the exponents j of A with 0 < j <= k (Inner: j < k) of
// j * A_j * B_(k-j), simplified; 0 when empty.
CasNode* CasSeriesConvolve(const CasNode* b, const CasNode* a, int k);
CasNode* CasSeriesConvolveInner(const CasNode* b, const CasNode* a, int k);
// The weights j * A_j of a recurrence's list A, each made the first time it
// is needed and reused while A's coefficient of j stays the same node (the
// recurrences only add terms to their lists). Free() before it goes.
class CasSeriesWeights {
 public:
  const CasNode* For(int j, const CasNode* coefficient);
  void Free();

 private:
  struct Made {
    const CasNode* coefficient = nullptr;
    CasNode* weighted = nullptr;
  };
  std::vector<Made> made_;  // by j
};
// The sums above with the weights of A kept across the calls of one
// recurrence.
CasNode* CasSeriesConvolve(const CasNode* b, const CasNode* a, int k, CasSeriesWeights* weights);
CasNode* CasSeriesConvolveInner(const CasNode* b, const CasNode* a, int k, CasSeriesWeights* weights);
// A coefficient holding a fraction, of at most 100 nodes, over a common
// denominator after evaluation; anything else as it is.
CasNode* CasTidyCoefficient(CasNode* t);
// A coefficient of at least fromNodes nodes in its simplified form when
// that has fewer nodes; as it is when simplifying it fails (a raise other
// than a break, whose work is given back) or lengthens its integers
// (k ln(5) folded into ln(5^k), hundreds of digits for k in the hundreds).
CasNode* CasShortenCoefficient(CasNode* t, int fromNodes);
// What the ln, power and exponential recurrences do with each coefficient
// they make: CasShortenCoefficient while shortening is on, else nothing.
// Later coefficients are built from copies of the earlier ones, so without
// it their size can grow with each step; but simplified forms hold cos(2),
// cos(3), ... that can make later products larger than the raw ones
// (e^x/cos(x) at 1). Off by default; the taylor command tries both ways.
CasNode* CasShortenRecurrenceCoefficient(CasNode* t);
void CasSetRecurrenceCoefficientsShortened(bool on);
