/*
 * Works out a gcd or lcm by comparing exponents as big integers. Bases are gathered from the large
 * powers among both operands' factors, then each operand is split into powers of those bases times
 * a rest, small powers included. If the coprimality tests succeed, the command is evaluated on the
 * two rests and the chosen powers are multiplied on. Evaluating the command again does not lead
 * back here, because the split is accepted only when no large power is left in rests or bases.
 */
#include "backup/algebra/simplify/factor/cas_gcd_large_powers.h"

#include <utility>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"

namespace {

constexpr unsigned kLargestHeldExponent = 32767;

bool IsPositiveIntegerLeaf(const CasNode* e) {
  if (e->opcode != kOpInteger || BigIsNegative(e->u.integer)) return false;
  // A single magnitude byte of 0 is the number zero, which must not count as a positive exponent.
  return BigLength(e->u.integer) != 1 || BigMagnitude(e->u.integer)[0] != 0;
}

bool IsLargePower(const CasNode* t) {
  if (t->opcode != kOpPower || t->count != 2) return false;
  const CasNode* e = CasSecondOperand(t);
  return IsPositiveIntegerLeaf(e) && BigCompareAbsUShort(e->u.integer, kLargestHeldExponent) == 1 &&
         (t->u.links.first->flags & kCasFlagConstant) == 0;
}

std::vector<const CasNode*> FactorsOf(const CasNode* t) {
  if (t->opcode != kOpProduct) return {t};
  std::vector<const CasNode*> factors;
  for (const CasNode* f : cas::OperandsOf(t)) factors.push_back(f);
  return factors;
}

// One operand as prod base_i^exponent_i times a rest, for the given bases.
struct Split {
  std::vector<BigInt*> exponents;  // null where the base is absent
  CasNode* rest = nullptr;
};

// With the base x, 6*x^40000*y gives the exponent 40000 and the rest 6*y, while 4*x gives the
// exponent 1 and the rest 4. The bases are borrowed pointers.
Split SplitByBases(const CasNode* t, const std::vector<const CasNode*>& bases) {
  Split split;
  split.exponents.assign(bases.size(), nullptr);
  split.rest = CasNewOne();
  for (const CasNode* f : FactorsOf(t)) {
    const CasNode* base = f;
    BigInt* exponent = nullptr;
    // A power with any other exponent, such as a fraction or a symbol, is compared as a whole and
    // normally ends in the rest.
    if (f->opcode == kOpPower && f->count == 2 && IsPositiveIntegerLeaf(CasSecondOperand(f))) {
      base = f->u.links.first;
      exponent = BigCopy(CasSecondOperand(f)->u.integer);
    }
    std::size_t i = 0;
    while (i < bases.size() && CasTreesEqual(base, bases[i]) == 0) ++i;
    if (i == bases.size()) {
      if (exponent != nullptr) BigFree(exponent);
      split.rest = CasMakeProduct(split.rest, CasCopyTree(f));
      continue;
    }
    if (exponent == nullptr) exponent = BigFromByte(1);
    split.exponents[i] = split.exponents[i] == nullptr ? exponent : BigAdd(split.exponents[i], exponent);
  }
  return split;
}

void FreeSplit(Split& s) {
  for (BigInt* e : s.exponents)
    if (e != nullptr) BigFree(e);
  if (s.rest != nullptr) CasFreeTree(s.rest);
}

// Whether the command's own gcd of two trees without large powers is 1.
bool Coprime(const CasNode* a, const CasNode* b) {
  CasNode* g = CasEvaluate(CasNewBinary(kOpGcd, CasCopyTree(a), CasCopyTree(b)));
  // Anything but the integer 1, an error included, counts as not coprime, so doubt leads to
  // Overflow rather than to a wrong result.
  const bool one = g->opcode == kOpInteger && CasIsOne(g) != 0;
  CasFreeTree(g);
  return one;
}

}  // namespace

bool CasHasLargePower(const CasNode* tree) {
  if (IsLargePower(tree)) return true;
  if (CasIsLeaf(tree)) return false;
  for (const CasNode* t : cas::OperandsOf(tree))
    if (CasHasLargePower(t)) return true;
  return false;
}

// The bases point into a and b, so both operands must live until the splits have been used and
// freed.
CasNode* CasGcdByLargeExponents(CasNode* a, CasNode* b, std::uint8_t opcode) {
  std::vector<const CasNode*> bases;
  for (const CasNode* t : {a, b})
    for (const CasNode* f : FactorsOf(t)) {
      // Only factors at the top of the product are looked at. A large power inside a sum, as in
      // x^40000 + 1, stays in the rest and makes the case undecided.
      if (!IsLargePower(f)) continue;
      const CasNode* base = f->u.links.first;
      bool seen = false;
      for (const CasNode* known : bases) seen = seen || CasTreesEqual(known, base) != 0;
      if (!seen) bases.push_back(base);
    }
  Split sa = SplitByBases(a, bases);
  Split sb = SplitByBases(b, bases);
  // Exponent arithmetic holds when no base shares a factor with another
  // base or with what is left beside them, and nothing large is left.
  bool decided = !CasHasLargePower(sa.rest) && !CasHasLargePower(sb.rest);
  for (std::size_t i = 0; decided && i < bases.size(); ++i) {
    decided = !CasHasLargePower(bases[i]) && Coprime(bases[i], sa.rest) && Coprime(bases[i], sb.rest);
    for (std::size_t j = i + 1; decided && j < bases.size(); ++j) decided = Coprime(bases[i], bases[j]);
  }
  CasNode* result = nullptr;
  if (decided) {
    const bool gcd = opcode == kOpGcd;
    result = CasEvaluate(CasNewBinary(opcode, CasCopyTree(sa.rest), CasCopyTree(sb.rest)));
    for (std::size_t i = 0; i < bases.size(); ++i) {
      const BigInt* x = sa.exponents[i];
      const BigInt* y = sb.exponents[i];
      // A base missing from one operand has exponent 0 there: it drops out of the gcd, while the
      // lcm takes the exponent of the other side. For 4*x^40000 and 6*x the gcd takes exponent 1
      // and the rest 2, giving 2*x; the lcm takes 40000 and 12, giving 12*x^40000.
      const BigInt* chosen = nullptr;
      // BigCompare: 1 when the first is greater, 2 when it is smaller.
      if (gcd)
        chosen = x == nullptr || y == nullptr ? nullptr : (BigCompare(x, y) == 1 ? y : x);
      else
        chosen = x == nullptr ? y : (y == nullptr || BigCompare(x, y) != 2 ? x : y);
      if (chosen == nullptr) continue;
      // The chosen exponent still belongs to a split that is freed below, hence the copy.
      CasNode* power = CasMakePower(CasCopyTree(bases[i]), CasNewIntegerLeafChecked(BigCopy(chosen)));
      result = CasMakeProduct(power, result);
    }
  }
  FreeSplit(sa);
  FreeSplit(sb);
  CasFreeTree(a);
  CasFreeTree(b);
  return result != nullptr ? result : CasNewErrorNode(kCasErrOverflow);
}
