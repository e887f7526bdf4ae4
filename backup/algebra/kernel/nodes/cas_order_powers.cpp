// The order used when the simplifier merges powers of like bases, with its
// coefficient-stripping helpers.

#include "backup/algebra/calculus/solve/cas_nonreal_roots.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

// Compares two terms so that those whose powers can be combined give 0. Each term is split into
// base and exponent, the bases are ordered with or without their leading numeric factor, and the
// Real-mode root rule and the exponents may then overrule that order. Stripping a factor can
// create a temporary node that shares its operands with the source. The comparison is not
// read-only: it can turn one of its terms into an inert power.
bool IsNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpComplex || x->opcode == kOpReal;
}
bool IsRealNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal;
}
bool IsPower(const CasNode* x) { return x->opcode == kOpPower; }

const CasNode* Second(const CasNode* node) {
  if (node->u.links.cells == nullptr || node->u.links.cells->operand == nullptr) CasRaiseError(kCasErrInternal);
  return node->u.links.cells->operand;
}

bool IsFraction(const CasNode* x) { return x != nullptr && x->opcode == kOpFraction; }

bool HasEvenDenominator(const CasNode* fraction) {
  const CasNode* denominator = Second(fraction);
  if (denominator->opcode != kOpInteger) CasRaiseError(kCasErrInternal);
  return (BigMagnitude(denominator->u.integer)[0] & 1) == 0;
}

bool IsNonNegativeRealNumber(const CasNode* x) { return IsRealNumber(x) && !CasNumberIsNegative(x); }

// A Real-mode even root (the power itself and its exponent) that must stay
// apart from the factor it is compared with.
bool UnmergedEvenRoot(const CasNode* power, const CasNode* exponent, bool sameBase) {
  // A null exponent marks a term that is not a power. It is tested first because such a term may
  // be a leaf whose union holds no links.
  if (exponent == nullptr || !IsFraction(exponent) || !HasEvenDenominator(exponent) ||
      !CasLooksNegative(power->u.links.first))
    return false;
  return !sameBase || CasHasNegativeEvenRoot(power);
}

}  // namespace

// Returns the tree itself, its one remaining operand, or a new shell: 3·x gives x and no shell,
// 3·x·y gives a shell for x·y with count 2. The caller releases the shell with CasFree alone,
// since its operand and cells still belong to the source tree.
const CasNode* CasDropNumericFactor(const CasNode* tree, CasNode** shell) {
  if (shell == nullptr) CasRaiseError(kCasErrInternal);
  *shell = nullptr;
  if (tree == nullptr || tree->opcode != kOpProduct || tree->u.links.first == nullptr ||
      !IsNumber(tree->u.links.first) || tree->u.links.cells == nullptr)
    return tree;
  const CasOperandCell* rest = tree->u.links.cells;
  if (rest->next == nullptr) return rest->operand;
  CasNode* copy = CasCopyNodeShell(tree);
  copy->u.links.first = rest->operand;
  copy->u.links.cells = rest->next;
  copy->count = static_cast<std::uint16_t>(tree->count - 1);
  *shell = copy;
  return copy;
}

int CasCompareIgnoringCoefficient(const CasNode* a, const CasNode* b) {
  CasNode* shellA = nullptr;
  CasNode* shellB = nullptr;
  const CasNode* x = CasDropNumericFactor(a, &shellA);
  const CasNode* y = CasDropNumericFactor(b, &shellB);
  int order = 0;
  // No destructor releases the shells, so a throw from the comparison must free both before it
  // goes on.
  try {
    order = CasCompareTrees(x, y);
  } catch (...) {
    CasFree(shellA);
    CasFree(shellB);
    throw;
  }
  CasFree(shellA);
  CasFree(shellB);
  return order;
}

int CasIsNegationOf(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return 0;
  auto negates = [](const CasNode* product, const CasNode* other) {
    // Just the form -1·other counts. The integers 2 and -2 are not seen as negations, because
    // neither is a product.
    if (product->opcode != kOpProduct || product->count != 2) return false;
    const CasNode* first = product->u.links.first;
    if (first == nullptr || first->opcode != kOpInteger || product->u.links.cells == nullptr) return false;
    const BigInt* value = first->u.integer;
    if (!BigIsNegative(value) || BigCompareAbsByte(value, 1) != 0) return false;
    return CasTreesEqual(product->u.links.cells->operand, other) != 0;
  };
  return negates(a, b) || negates(b, a) ? 1 : 0;
}

int CasComparePowerTerms(CasNode* a, CasNode* b) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  cas::RecursionGuard guard;
  const bool aPower = IsPower(a);
  const bool bPower = IsPower(b);
  if (!aPower && !bPower) {
    if (a->opcode == kOpProduct || b->opcode == kOpProduct) return CasCompareTrees(a, b);
    return CasCompareTerms(a, b);
  }
  // A bare number stays apart from a power with a fractional exponent; 2 and 2^(1/2) would
  // otherwise tie on their base.
  if (IsNumber(a) && bPower && IsFraction(Second(b))) return -1;
  if (IsNumber(b) && aPower && IsFraction(Second(a))) return 1;

  CasNode* baseA = aPower ? a->u.links.first : a;
  CasNode* baseB = bPower ? b->u.links.first : b;
  const CasNode* expA = aPower ? Second(a) : nullptr;
  const CasNode* expB = bPower ? Second(b) : nullptr;
  if (baseA == nullptr || baseB == nullptr) CasRaiseError(kCasErrInternal);

  const bool symbolicExponent = (expA != nullptr && !IsNumber(expA)) || (expB != nullptr && !IsNumber(expB));
  // With numeric exponents (2·x)^3 and (3·x)^2 tie on the base x. Under a symbolic exponent the
  // coefficient counts, so (2·x)^n and (3·x)^n differ.
  const int baseOrder =
      symbolicExponent ? CasCompareTrees(baseA, baseB) : CasCompareIgnoringCoefficient(baseA, baseB);

  // In Real mode an even root of a base that looks negative merges only with
  // powers of that very base, which are real where the root is: √A·√A = A.
  // A base that differs in its sign would bring in ⅈ, and one below 0
  // everywhere has no real root at all.
  if (CasComplexAllowed() == 0) {
    const bool sameBase = CasTreesEqual(baseA, baseB) != 0;
    if (UnmergedEvenRoot(a, expA, sameBase)) return -1;
    if (UnmergedEvenRoot(b, expB, sameBase)) return 1;
  }
  if (baseOrder == 0 || expA == nullptr || expB == nullptr) return baseOrder;

  if (!CasTreesEqual(expA, expB) && !CasIsNegationOf(expA, expB)) {
    // For a = (x^y)^3 and b = x^y the base of a equals b. The 0 puts them together, and the inert
    // opcode makes IsPower fail for b, so later calls take it whole as a base instead of splitting
    // it into x and y.
    if (IsPower(baseA)) {
      const int order = CasCompareTrees(baseA, b);
      if (order == 0) b->opcode = kOpInertPower;
      return order;
    }
    if (IsPower(baseB)) {
      const int order = CasCompareTrees(a, baseB);
      if (order == 0) a->opcode = kOpInertPower;
      return order;
    }
    return CasCompareTrees(baseA, baseB);
  }
  // Equal or opposite exponents tie across different bases if one base is a non-negative real
  // number: 2^n and 3^n give 0, while x^n and y^n keep the base order.
  if (IsNonNegativeRealNumber(baseA) || IsNonNegativeRealNumber(baseB)) return 0;
  return baseOrder;
}
