/*
 * Finds the parts of an integrand that depend on x in a way no polynomial does, and ranks them so
 * that a rule can be chosen by the highest one. Sums, products and the bases of integer powers are
 * looked through on the way. Choosing the leading kernel and comparing two kernels call each
 * other: a comparison goes on to the leading kernels of the arguments, one layer further in, until
 * leaves, equal trees or a fixed precedence settle it.
 */
#include "backup/algebra/calculus/integral/cas_integrate_kernels.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"

namespace {

bool KernelHolds(const CasNode* tree, const CasNode* x) { return tree != nullptr && CasTreeContains(x, tree) != 0; }

bool KernelIsPower(const CasNode* t) { return t->opcode == kOpPower && t->count == 2; }
bool IsIntegerPower(const CasNode* t) { return KernelIsPower(t) && CasSecondOperand(t)->opcode == kOpInteger; }
bool IsLeafLike(const CasNode* t) { return CasIsLeaf(t) || t->opcode == kOpQualifiedName; }

bool IsTrigOrHyperbolic(std::uint8_t op) {
  // Both ranges need the opcodes of each family to be numbered in one run; an opcode placed in
  // between would count as a member.
  return (op >= kOpSin && op <= kOpTan) || (op >= kOpSinh && op <= kOpTanh);
}

bool HasLogOrExp(const CasNode* t, const CasNode* x) {
  if (t == nullptr || IsLeafLike(t)) return false;
  if ((t->opcode == kOpLn || t->opcode == kOpLog) && KernelHolds(t, x)) return true;
  if (KernelIsPower(t)) {
    const bool base = KernelHolds(t->u.links.first, x);
    const bool exponent = KernelHolds(CasSecondOperand(t), x);
    // 2^x counts as an exponential. x^x does not, and its base and exponent are not searched any
    // further.
    if (exponent) return !base;
  }
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HasLogOrExp(operand, x)) return true;
  return false;
}

// The part of a kernel its rank is measured on: the argument of a
// function, the base of a power of x, the exponent of a power with x only
// in its exponent.
const CasNode* PartOf(const CasNode* k, const CasNode* x) {
  // (x + 1)^(1/2) is measured on x + 1 and 2^(x^2) on x^2; with x in both places the base is used.
  if (KernelIsPower(k)) return KernelHolds(k->u.links.first, x) ? k->u.links.first : CasSecondOperand(k);
  return k->u.links.first;
}

// The degree of a kernel's part in the part's own kernel.
int PartDegree(const CasNode* k, const CasNode* x) {
  // For sqrt(x^3 + 1) the part is x^3 + 1, its leading kernel is x and the result is 3.
  const CasNode* part = PartOf(k, x);
  const CasNode* inner = CasLeadingKernel(part, x);
  return inner == nullptr ? 0 : CasDegree(part, inner);
}

int ByDegrees(const CasNode* p, const CasNode* q, const CasNode* x) {
  // A tie counts as p ranking lower, so 0 never comes back from here and callers have to settle
  // equal kernels first.
  return PartDegree(q, x) >= PartDegree(p, x) ? -1 : 1;
}

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

int ComparePower(const CasNode* p, const CasNode* q, const CasNode* x) {
  const bool baseHolds = KernelHolds(p->u.links.first, x);
  int c = 0;
  if (baseHolds) {
    // A power with x in its base outranks a function of one operand, so sqrt(x) is above sin(x).
    if (q->count == 1) return 1;
    // If q is 2^x, its base has no kernel, p is compared with null and ranks above it. This agrees
    // with the -1 given below when the two come in the opposite order.
    c = CasCompareKernels(CasLeadingKernel(p->u.links.first, x), CasLeadingKernel(q->u.links.first, x), x);
  } else if (q->count == 1) {
    c = CasCompareKernels(CasLeadingKernel(CasSecondOperand(p), x), q, x);
  } else {
    if (KernelHolds(q->u.links.first, x)) return -1;
    c = CasCompareKernels(CasLeadingKernel(CasSecondOperand(p), x), CasLeadingKernel(CasSecondOperand(q), x), x);
  }
  if (c != 0) return c;
  // sqrt(x) and sqrt(x + 1) share both the kernel x and the exponent, so they rank the same.
  if (KernelIsPower(q) && CasTreesEqual(CasSecondOperand(p), CasSecondOperand(q)) != 0) return 0;
  return ByDegrees(p, q, x);
}

}  // namespace

int CasCollectKernels(const CasNode* t, const CasNode* x, int limit, CasNode** kernels) {
  if (*kernels != nullptr && (*kernels)->count > limit) return 0;
  if (t == nullptr || IsLeafLike(t) || t->opcode == kOpFraction || t->opcode == kOpComplex) return 1;
  if (t->opcode == kOpSum || t->opcode == kOpProduct) {
    for (const CasNode* operand : cas::OperandsOf(t))
      if (CasCollectKernels(operand, x, limit, kernels) == 0) return 0;
    return 1;
  }
  if (IsIntegerPower(t)) return CasCollectKernels(t->u.links.first, x, limit, kernels);
  if (!KernelHolds(t, x)) return 1;
  // Repeats are not merged: sin(x) met twice needs two places. *kernels must already be a list
  // node here.
  if ((*kernels)->count >= limit) return 0;
  // Later kernels go in front, so the last one found is the first in the list.
  if ((*kernels)->count == 0) CasAppendOperand(*kernels, CasCopyTree(t));
  else CasPrependOperand(*kernels, CasCopyTree(t));
  return 1;
}

int CasHasTrigOrRootOf(const CasNode* t, const CasNode* x) {
  if (t == nullptr || IsLeafLike(t)) return 0;
  if (t->opcode == kOpSum || t->opcode == kOpProduct) {
    for (const CasNode* operand : cas::OperandsOf(t))
      if (CasHasTrigOrRootOf(operand, x) != 0) return 1;
    return 0;
  }
  // x^2 gives 0 and sin(x)^2 gives 1, while ln(sin(x)) gives 0 because the arguments of functions
  // are not entered.
  if (IsIntegerPower(t)) return CasHasTrigOrRootOf(t->u.links.first, x);
  if (KernelIsPower(t) || IsTrigOrHyperbolic(t->opcode)) return KernelHolds(t, x) ? 1 : 0;
  return 0;
}

int CasClassifyLogExp(const CasNode* t, const CasNode* x) {
  if (!HasLogOrExp(t, x)) return 0;
  // Sine and cosine are tested first, so an expression with both families is kind 1 unless it
  // holds a complex number.
  if (CasTreeHasOpcodePair(t, kOpSin, kOpCos) != 0 && CasTreeHasOpcode(t, kOpComplex) == 0) return 1;
  if (CasTreeHasOpcodePair(t, kOpSinh, kOpCosh) != 0) return 2;
  return 0;
}

const CasNode* CasLeadingKernel(const CasNode* t, const CasNode* x) {
  if (t == nullptr) return nullptr;
  // x itself is a kernel of the lowest rank: x^2 + 1 yields x, but x + ln(x) yields ln(x).
  if (IsLeafLike(t)) return CasTreesEqual(t, x) != 0 ? t : nullptr;
  if (t->opcode == kOpSum || t->opcode == kOpProduct) {
    const CasNode* best = nullptr;
    for (const CasNode* operand : cas::OperandsOf(t)) {
      const CasNode* k = CasLeadingKernel(operand, x);
      if (k != nullptr && (best == nullptr || CasCompareKernels(k, best, x) > 0)) best = k;
    }
    return best;
  }
  if (t->opcode == kOpPower) {
    if (t->count != 2) CasRaiseError(kCasErrInternal);
    if (CasSecondOperand(t)->opcode == kOpInteger) return CasLeadingKernel(t->u.links.first, x);
  }
  return KernelHolds(t, x) ? t : nullptr;
}

int CasCompareKernels(const CasNode* p, const CasNode* q, const CasNode* x) {
  if (p == nullptr || q == nullptr) return p == q ? 0 : p == nullptr ? -1 : 1;
  if (CasTreesEqual(p, q) != 0) return 0;
  const bool pLeaf = IsLeafLike(p);
  const bool qLeaf = IsLeafLike(q);
  if (pLeaf || qLeaf) return pLeaf && qLeaf ? 0 : pLeaf ? -1 : 1;
  // Derivatives rank above everything else.
  const bool pDiff = p->opcode == kOpDiff;
  const bool qDiff = q->opcode == kOpDiff;
  if (pDiff || qDiff) return pDiff && qDiff ? Sign(CasCompareTrees(p, q)) : pDiff ? 1 : -1;
  if (KernelIsPower(p)) return ComparePower(p, q, x);
  // ComparePower needs the power as its first argument, so the operands are swapped and the sign
  // turned round.
  if (KernelIsPower(q)) return -ComparePower(q, p, x);
  if (p->count != 1 || q->count != 1) {
    // Functions of several operands (max, piecewise, call forms) have no
    // rank of their own: a structural order keeps the choice stable.
    return Sign(CasCompareTrees(p, q));
  }
  const CasNode* pa = p->u.links.first;
  const CasNode* qa = q->u.links.first;
  // Deeper nesting ranks higher: ln(sin(x)) against sin(x) compares sin(x) with x and gives 1.
  const int c = CasCompareKernels(CasLeadingKernel(pa, x), CasLeadingKernel(qa, x), x);
  if (c != 0) return c;
  if (CasTreesEqual(pa, qa) != 0) {
    if (p->opcode == q->opcode) return 0;
    // On the same argument ln ranks lowest, so ln(x) against sin(x) gives -1.
    return p->opcode == kOpLn ? -1 : 1;
  }
  // sin(x) against sin(x^2) ends here with degrees 1 and 2, which gives -1.
  return ByDegrees(p, q, x);
}
