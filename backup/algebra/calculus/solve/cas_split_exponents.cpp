#include "backup/algebra/calculus/solve/cas_split_exponents.h"

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"

namespace {

// The last divisor the wheel tries while what is left is past 2^64: a rest
// with no factor up to it is taken as it is. The complete wheel over a 30-digit integer with no small
// factor (from 10^14 pi in a limit) ran for minutes; a proper power of a
// prime that large is no base worth splitting.
constexpr std::uint64_t kLastTrialDivisor = 1000000;

// p^j when the positive integer leaf (kept) is a prime power, else null.
bool PrimePower(const CasNode* n, CasNode** prime, CasNode** exponent) {
  if (n->opcode != kOpInteger || BigIsNegative(n->u.integer) || CasCompareIntegerWithByte(n, 1) <= 0) return false;
  // Past one word the wheel would divide the whole integer by each of its
  // candidates; a power of a prime it reaches is found from the roots.
  CasNode* pairs = BigLength(n->u.integer) > 8 ? CasPowerOfSmallPrime(n->u.integer, kLastTrialDivisor)
                                               : CasFactorIntegerUpTo(BigCopy(n->u.integer), kLastTrialDivisor);
  if (pairs == nullptr) return false;
  const bool single = pairs->count == 1;
  if (single) {
    *prime = CasCopyTree(pairs->u.links.first->u.links.first);
    *exponent = CasCopyTree(CasSecondOperand(pairs->u.links.first));
  }
  CasFreeTree(pairs);
  return single;
}

// b^e with b an integer (both kept): over its prime when it is a proper
// prime power, else null.
CasNode* OverPrime(const CasNode* b, const CasNode* e) {
  CasNode* p = nullptr;
  CasNode* j = nullptr;
  if (!PrimePower(b, &p, &j)) return nullptr;
  if (CasIsOne(j)) {
    CasFreeTree(p);
    CasFreeTree(j);
    return nullptr;
  }
  return CasNewBinaryRaw(kOpPower, p, CasNewBinaryRaw(kOpProduct, j, CasCopyTree(e)));
}

CasNode* IntegerBase(CasNode* b, CasNode* e) {
  if (CasNode* over = OverPrime(b, e)) {
    CasFreeTree(b);
    CasFreeTree(e);
    return over;
  }
  return CasNewBinaryRaw(kOpPower, b, e);
}

CasNode* SplitPower(CasNode* power) {
  CasNode* b = nullptr;
  CasNode* e = nullptr;
  CasSplitBinary(power, &b, &e);
  if (b->opcode == kOpInteger && !BigIsNegative(b->u.integer)) {
    if (CasNode* over = OverPrime(b, e)) {
      CasFreeTree(b);
      CasFreeTree(e);
      return over;
    }
  }
  if (b->opcode == kOpFraction && CasIsPositiveConstant(b)) {
    CasNode* m = nullptr;
    CasNode* k = nullptr;
    CasSplitBinary(b, &m, &k);
    CasNode* top = IntegerBase(m, CasCopyTree(e));
    CasNode* bottom = IntegerBase(k, CasNewBinaryRaw(kOpProduct, CasNewMinusOne(), e));
    return CasNewBinaryRaw(kOpProduct, top, bottom);
  }
  if (e->opcode == kOpProduct && e->u.links.first->opcode == kOpInteger) {
    CasNode* j = CasCopyTree(e->u.links.first);
    CasNode* rest = CasDropFirstOperand(e);
    return CasNewBinaryRaw(kOpPower, CasNewBinaryRaw(kOpPower, b, rest), j);
  }
  if (e->opcode == kOpSum) {
    CasNode* product = CasNewNode(kOpProduct, 0);
    for (const CasNode* s : cas::OperandsOf(e))
      CasAppendOperand(product, CasNewBinaryRaw(kOpPower, CasCopyTree(b), CasCopyTree(s)));
    CasFreeTree(b);
    CasFreeTree(e);
    return product;
  }
  return CasNewBinaryRaw(kOpPower, b, e);
}

CasNode* Walk(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  for (int round = 0; round < 3 && tree->opcode == kOpPower && tree->count == 2; ++round) tree = SplitPower(tree);
  if (CasIsLeaf(tree) || tree->count == 0) return tree;
  tree->u.links.first = Walk(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) cell->operand = Walk(cell->operand);
  tree->flags = static_cast<std::uint8_t>(tree->flags | kCasFlagReevaluate);
  if (tree->opcode == kOpProduct) tree = CasFlattenNested(tree);
  return tree;
}

}  // namespace

CasNode* CasSplitExponents(CasNode* tree) { return Walk(tree); }
