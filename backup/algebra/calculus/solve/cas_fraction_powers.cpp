#include "backup/algebra/calculus/solve/cas_fraction_powers.h"

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// The exponent of x^(m/k) (borrowed), null for x itself or any other atom.
const CasNode* FractionExponent(const CasNode* atom, const CasNode* x) {
  if (atom->opcode != kOpPower || atom->count != 2 || CasTreesEqual(atom->u.links.first, x) == 0) return nullptr;
  const CasNode* e = CasSecondOperand(atom);
  return e->opcode == kOpFraction ? e : nullptr;
}

bool IsInteger(const CasNode* n) { return n->opcode == kOpInteger; }

// The least common multiple of l and k: the first of l, 2l, ... that k
// divides. Past a few dozen steps (a large denominator) the product l·k,
// a common multiple, serves; the degree bound of the caller then decides.
CasNode* Lcm(CasNode* l, const CasNode* k) {
  constexpr int kMostSteps = 64;
  for (int j = 1; j <= kMostSteps; ++j) {
    CasNode* multiple = CasEvaluate(CasMakeProduct(CasCopyTree(l), CasNewIntegerFromByte(static_cast<std::uint8_t>(j))));
    CasNode* ratio = CasEvaluate(CasMakeQuotient(CasCopyTree(multiple), CasCopyTree(k)));
    const bool divides = IsInteger(ratio);
    CasFreeTree(ratio);
    if (divides) {
      CasFreeTree(l);
      return multiple;
    }
    CasFreeTree(multiple);
  }
  return CasEvaluate(CasMakeProduct(l, CasCopyTree(k)));
}

}  // namespace

int CasFractionPowersOnly(const CasNode* atoms, const CasNode* x) {
  bool anyFraction = false;
  for (const CasNode* a : cas::OperandsOf(atoms)) {
    const CasNode* e = FractionExponent(a, x);
    if (e == nullptr && CasTreesEqual(a, x) == 0) return 0;
    anyFraction = anyFraction || e != nullptr;
  }
  return anyFraction ? 1 : 0;
}

CasNode* CasFractionPowerLcm(const CasNode* atoms, const CasNode* x) {
  CasNode* l = CasNewOne();
  for (const CasNode* a : cas::OperandsOf(atoms)) {
    const CasNode* e = FractionExponent(a, x);
    if (e != nullptr) l = Lcm(l, CasSecondOperand(e));
  }
  return l;
}

CasNode* CasFractionPowerSubstitute(const CasNode* f, const CasNode* atoms, const CasNode* x, const CasNode* t,
                                    const CasNode* lcm) {
  CasNode* g = CasCopyTree(f);
  for (const CasNode* a : cas::OperandsOf(atoms)) {
    const CasNode* e = FractionExponent(a, x);
    if (e == nullptr) continue;
    CasNode* power = CasMakePower(CasCopyTree(t), CasMakeProduct(CasCopyTree(e), CasCopyTree(lcm)));
    CasReplaceSubtree(&g, a, power);
    CasFreeTree(power);
  }
  CasNode* tl = CasMakePower(CasCopyTree(t), CasCopyTree(lcm));
  CasReplaceSubtree(&g, x, tl);
  CasFreeTree(tl);
  return CasReevaluateMarked(g);
}
