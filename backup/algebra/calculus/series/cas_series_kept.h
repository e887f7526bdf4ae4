#pragma once
// The series of a constant raised to a polynomial in the variable (the
// e^(i·x) and e^(-i·x) that sin, cos and tan are rewritten to, 2^x, e^(3x))
// kept once made within one expansion and read in place by the product
// rule, instead of being made again for every product that holds them.
//
// Such a series depends only on the factor, the variable, the point, the
// side mark, the order and the settings the arithmetic reads: making it
// reads no stored name (the factor's only name is the variable), neither
// reads nor sets the sum-met flag (the exponent takes the polynomial path),
// and nothing in the series engine stores a value. Each kept series is
// looked up node for node on all of these, the settings compared on every
// look-up, and freed when the outermost expansion ends (or raises).

#include <cstddef>
#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::series {

// Opened by the outermost expansion; nested ones share it.
class KeptConstPowerScope {
 public:
  KeptConstPowerScope();
  ~KeptConstPowerScope();
  KeptConstPowerScope(const KeptConstPowerScope&) = delete;
  KeptConstPowerScope& operator=(const KeptConstPowerScope&) = delete;

 private:
  bool opened_ = false;
};

// Whether the series of factor, a sub-expression of the series node, may be
// kept: a scope is open and factor is base^p with base free of names and p
// a polynomial in (variable - point) holding no other name, at a finite
// point.
bool ConstPowerMayBeKept(const CasNode* node, const CasNode* factor);
// The kept series node (borrowed) of factor as a sub-series of node at the
// order, made under the settings now in force; null when none is kept.
const CasNode* KeptConstPowerSeries(const CasNode* node, const CasNode* factor, int order);
// Keeps the expanded series (taken over) of factor at the order and gives
// it back borrowed; null, the series left the caller's, when it cannot be
// kept (the memo is full, or its expression is not factor node for node).
const CasNode* KeepConstPowerSeries(CasNode* series, const CasNode* factor, int order);

// Off only for the tests that compare the products with and without the
// kept series (on by default).
void SetConstPowerSeriesKept(bool on);
// How many series and pairs the open scope keeps (0 with none open): work
// that kept none may have its blocks given back after a raise.
std::size_t KeptSeriesCount();

// The pair e^(k·u), e^(-k·u) (k = i or 1) that the rewrites of sin and cos
// (or sinh and cosh) make of the same argument u, kept within the open scope:
// tan is sin over cos, so both halves made the same two powers. Making them
// reads only u and the settings (u's only name is the variable, as above).
// Whether the pair of u may be kept: a scope is open and u's only name is
// the variable of the series node.
bool ExpPairMayBeKept(const CasNode* node, const CasNode* u);
// Copies of the kept pair of u made under the settings now in force; false
// (nothing made) when none is kept.
bool KeptExpPair(const CasNode* u, bool imaginary, CasNode** plus, CasNode** minus);
// Keeps copies of the pair of u (the caller keeps its own); nothing when the
// memo is full.
void KeepExpPair(const CasNode* u, bool imaginary, const CasNode* plus, const CasNode* minus);
// Off only for the tests that compare the rewrites with and without the
// kept pairs (on by default).
void SetExpPairsKept(bool on);

}  // namespace cas::series
