/*
 * Simplifies an expression by running a fixed series of rewriting passes and keeping the
 * alternative forms that measure smaller by a weighted node count. The full pipeline brings
 * tangents to sine and cosine, cleans up coefficients, radicals, powers and logarithms, and lets
 * competing trigonometric and normal forms race; the medium and light ones run shorter series.
 * Passes take over their tree, so control flows by reassigning the returned pointer, and the old
 * one must not be used again. The full pipeline also opens a scope that remembers one normal form,
 * through which an early step and a late step share a costly result.
 */
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

#include <cstdlib>

#include "backup/algebra/calculus/sums/cas_factorial_shifts.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_log_passes.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_commands.h"
#include "backup/algebra/simplify/pipeline/cas_pipeline_util.h"
#include "backup/algebra/simplify/pipeline/cas_radicals.h"
#include "backup/algebra/simplify/pipeline/cas_rationalise.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_passes.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using cas::canon::IsIntegerMinusOne;
using cas::canon::IsIntegerOne;
using cas::pipeline::OperandSlots;

namespace {

// Null counts as a leaf, so the recursive passes can test a subtree before reading its opcode.
bool IsLeafLike(const CasNode* t) { return t == nullptr || CasIsLeaf(t); }

bool HasInfinity(const CasNode* t) { return CasTreeHasOpcode(t, kOpInfinity) != 0; }

// The pass works on a slot and may replace the root, so the tree must be taken from t afterwards;
// its report of a change is not needed here.
CasNode* Distribute(CasNode* t) {
  CasDistributeCoefficientPass(&t);
  return t;
}

// For relations, lists and logic: the operands are simplified separately and the container is then
// evaluated once over the new operands.
CasNode* SimplifyOperandsThenEvaluate(CasNode* t, CasTreeFn each) {
  CasMapOperands(&t, each);
  return CasEvaluate(t);
}

// An integer leaf's value when small; false otherwise.
bool SmallInt(const CasNode* x, long long* v) { return cas::canon::SmallIntegerValue(x, v); }

// f = g^m with g of the opcode and an integer leaf m (m = 1 for g itself):
// the argument of g and m.
bool FunctionPower(const CasNode* f, std::uint8_t opcode, const CasNode** arg, long long* m) {
  // *arg points into f, which stays the owner, so it is valid only until f is freed or rewritten.
  if (f->opcode == opcode && f->count == 1) {
    *arg = f->u.links.first;
    *m = 1;
    return true;
  }
  // A symbolic, fractional or large exponent fails here, so such powers take no part in the
  // identities.
  if (f->opcode == kOpPower && f->u.links.first->opcode == opcode && f->u.links.first->count == 1 &&
      SmallInt(cas::canon::SecondOf(f), m)) {
    *arg = f->u.links.first->u.links.first;
    return true;
  }
  return false;
}

// Borrows arg and copies it, so one argument can serve several calls. An exponent of 1 gives the
// bare function; other exponents, 0 included, go to the power constructor.
CasNode* FunctionToPower(std::uint8_t opcode, const CasNode* arg, long long m) {
  CasNode* f = CasMakeUnary(opcode, CasCopyTree(arg));
  if (m == 1) return f;
  return CasMakePower(f, CasNewIntegerFromInt(static_cast<std::int32_t>(m)));
}

// Sine factor sin(u)^m with a cosine partner: rewritten in place.
bool TrigProduct(CasNode* product) {
  // The slots are the addresses of the operand links. Factors are replaced through them while the
  // operand count stays the same, so they remain valid during both loops.
  std::vector<CasNode**> slots = OperandSlots(product);
  bool changed = false;
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    const CasNode* u = nullptr;
    long long m = 0;
    if (!FunctionPower(*slots[i], kOpSin, &u, &m)) continue;
    for (std::size_t j = 0; j < slots.size(); ++j) {
      if (j == i) continue;
      const CasNode* v = nullptr;
      long long n = 0;
      if (!FunctionPower(*slots[j], kOpCos, &v, &n)) continue;
      if (!CasTreesEqual(u, v)) continue;
      const bool plainCos = (*slots[j])->opcode == kOpCos;
      // With a bare cosine only a bare sine is refused, so sin(u)·cos(u) stays as it is. With a
      // power of cosine the exponents need opposite signs: sin(u)^3·cos(u)^-2 qualifies,
      // sin(u)^3·cos(u)^2 does not.
      if (plainCos ? m == 1 : ((m < 0) == (n < 0))) continue;
      // u points into the factor in slot i, which is freed below, so the argument has to be copied
      // first.
      CasNode* arg = CasCopyTree(u);
      CasNode* sine = nullptr;
      CasNode* cosine = nullptr;
      // The smaller exponent in size goes to the tangent and the rest stays on the other function.
      // For m = 3, n = -2 the result is tan(u)^2·sin(u); for m = 1, n = -3 it is tan(u)·cos(u)^-2.
      // Equal sizes, as in m = 2, n = -2, give tan(u)^2 and a cosine to the power 0.
      if (std::llabs(m) > std::llabs(n)) {
        cosine = FunctionToPower(kOpTan, arg, -n);
        sine = FunctionToPower(kOpSin, arg, m + n);
      } else {
        cosine = FunctionToPower(kOpTan, arg, m);
        sine = FunctionToPower(kOpCos, arg, m + n);
      }
      CasFreeTree(arg);
      CasFreeTree(*slots[i]);
      CasFreeTree(*slots[j]);
      *slots[i] = sine;
      *slots[j] = cosine;
      changed = true;
      // Slot i no longer holds the sine factor that u and m describe, so the search for a partner
      // must stop here.
      break;
    }
  }
  return changed;
}

// -f(u)^2 as a two-factor product led by -1; the power through *inner.
bool NegatedSquare(const CasNode* t, std::uint8_t opcode, const CasNode** arg) {
  // The match is on shape: -1 has to be the first of exactly two factors, so a square with any
  // other coefficient is not recognised.
  if (t->opcode != kOpProduct || t->count != 2 || !IsIntegerMinusOne(t->u.links.first)) return false;
  long long m = 0;
  return FunctionPower(cas::canon::SecondOf(t), opcode, arg, &m) && m == 2 &&
         cas::canon::SecondOf(t)->opcode == kOpPower;
}

bool Square(const CasNode* t, std::uint8_t opcode, const CasNode** arg) {
  long long m = 0;
  return t->opcode == kOpPower && FunctionPower(t, opcode, arg, &m) && m == 2;
}

bool Unary(const CasNode* t, std::uint8_t opcode, const CasNode** arg) {
  if (t->opcode != opcode || t->count != 1) return false;
  *arg = t->u.links.first;
  return true;
}

// One identity pair of a sum: the two replacements, or nothing.
bool TrigSumPair(const CasNode* a, const CasNode* b, CasNode** first, CasNode** second) {
  const CasNode* u = nullptr;
  const CasNode* v = nullptr;
  // The pairs are sin² + cos² = 1, asin + acos = π/2, cosh² - sinh² = 1 and sinh² - cosh² = -1,
  // each with equal arguments. The test is ordered, with a as the sine-like term and b as the
  // cosine-like one.
  if (Square(a, kOpSin, &u) && Square(b, kOpCos, &v) && CasTreesEqual(u, v)) {
    *first = CasNewOne();
  } else if (Unary(a, kOpAsin, &u) && Unary(b, kOpAcos, &v) && CasTreesEqual(u, v)) {
    *first = CasNewHalfPi();
  } else if (NegatedSquare(a, kOpSinh, &u) && Square(b, kOpCosh, &v) && CasTreesEqual(u, v)) {
    *first = CasNewOne();
  } else if (Square(a, kOpSinh, &u) && NegatedSquare(b, kOpCosh, &v) && CasTreesEqual(u, v)) {
    *first = CasNewMinusOne();
  } else {
    // Neither output has been written at this point, so the caller still owns both terms
    // unchanged.
    return false;
  }
  *second = CasNewZero();
  return true;
}

bool TrigSum(CasNode* sum) {
  std::vector<CasNode**> slots = OperandSlots(sum);
  bool changed = false;
  // A matched pair becomes its constant and 0, which keeps the operand count: sin(x)^2 + cos(x)^2
  // + y turns into 1 + 0 + y. The replaced terms no longer match a pattern, so a term is used for
  // one identity at most.
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      CasNode* first = nullptr;
      CasNode* second = nullptr;
      if (!TrigSumPair(*slots[i], *slots[j], &first, &second)) continue;
      CasFreeTree(*slots[i]);
      CasFreeTree(*slots[j]);
      *slots[i] = first;
      *slots[j] = second;
      changed = true;
      break;
    }
  }
  return changed;
}

// Tells CasChooseSimplestForm whether its second round of trigonometric rewriting can bring
// anything new.
bool HasTrigonometric(const CasNode* t) {
  return CasTreeHasOpcodeTriple(t, kOpSin, kOpCos, kOpTan) != 0 ||
         CasTreeHasOpcodeTriple(t, kOpSinh, kOpCosh, kOpTanh) != 0;
}

// The normal form that the choice of forms computed, kept for the same
// simplify call: its last step tries the normal form again, often of the
// very same tree. Scopes nest with nested simplify calls; the kept trees
// are freed when the call ends, raised errors included.
class NormalFormMemo {
 public:
  // The new scope hides the enclosing one until its destructor restores it, so scopes have to end
  // in reverse order of creation, as local variables do.
  NormalFormMemo() : outer_(current_) { current_ = this; }
  ~NormalFormMemo() {
    current_ = outer_;
    CasFreeTree(input_);
    CasFreeTree(result_);
  }
  NormalFormMemo(const NormalFormMemo&) = delete;
  NormalFormMemo& operator=(const NormalFormMemo&) = delete;

  // CasNormalForm(tree), remembered when a simplify call is running.
  static CasNode* Compute(CasNode* tree) {
    NormalFormMemo* memo = current_;
    if (memo == nullptr) return CasNormalForm(tree);
    // CasNormalForm consumes tree, so the key has to be copied beforehand.
    CasNode* input = CasCopyTree(tree);
    CasNode* result = CasNormalForm(tree);
    // The previous pair is dropped only once the new result exists. The memo holds a single pair,
    // and keeps its own copy because the caller owns the returned tree.
    CasFreeTree(memo->input_);
    CasFreeTree(memo->result_);
    memo->input_ = input;
    memo->result_ = CasCopyTree(result);
    memo->modes_ = Modes();
    return result;
  }
  // The normal form of tree (consumed): the kept one when tree is equal to
  // the kept input.
  static CasNode* Reuse(CasNode* tree) {
    NormalFormMemo* memo = current_;
    // The modes are compared as well as the tree, since the same input can have another normal
    // form once the arithmetic switches differ.
    if (memo == nullptr || memo->input_ == nullptr || memo->modes_ != Modes() || !CasTreesEqual(memo->input_, tree))
      return CasNormalForm(tree);
    CasFreeTree(tree);
    return CasCopyTree(memo->result_);
  }

 private:
  // The switches the arithmetic reads: Real or Complex mode and whether
  // non-real results are admitted.
  static int Modes() { return CasGetComplexMode() * 2 + (CasComplexAllowed() != 0 ? 1 : 0); }

  static inline NormalFormMemo* current_ = nullptr;
  NormalFormMemo* outer_;
  int modes_ = 0;
  CasNode* input_ = nullptr;
  CasNode* result_ = nullptr;
};

}  // namespace

// Borrows the tree and returns its size, the yardstick for choosing between forms. A leaf counts 1
// and an inner node 1 plus its operands, with the corrections below.
int CasComplexityMeasure(const CasNode* t) {
  if (t == nullptr) return 0;
  if (CasIsLeaf(t)) return 1;
  cas::RecursionGuard guard;
  int measure = 1;
  for (const CasNode* operand : cas::OperandsOf(t)) measure += CasComplexityMeasure(operand);
  switch (t->opcode) {
    case kOpProduct:
      // A sign costs nothing: -x counts 1 + 1 + 1 - 2 = 1, the same as x, and -x·y counts 4 - 1 =
      // 3, the same as x·y.
      if (t->count >= 1 && IsIntegerMinusOne(t->u.links.first)) measure -= t->count == 2 ? 2 : 1;
      break;
    case kOpSum:
      // Sums also pay for their plus signs: x + y counts 1 + 2 + 1 = 4, while x·y counts 3.
      measure += t->count - 1;
      break;
    case kOpPower:
      if (t->count >= 1 && IsIntegerMinusOne(t->u.links.first)) measure -= 1;
      break;
    case kOpComplex:
      // A zero real part is not charged, nor is a unit imaginary part: for leaf parts, 2i counts 2
      // and i counts 1.
      if (t->count == 2 && CasIsZero(t->u.links.first)) {
        measure -= 1;
        if (CasIsOne(cas::canon::SecondOf(t))) measure -= 1;
      }
      break;
    case kOpPi:
    case kOpE:
    case kOpInertFixed:
      measure -= 1;
      break;
    default:
      break;
  }
  return measure;
}

// *best must hold the measure of t on entry and holds that of the returned tree on exit, so calls
// can be chained. The rewrite works on a copy, and a tie keeps t.
CasNode* CasApplyIfSmaller(CasNode* t, CasRewriteFn rewrite, int* best) {
  CasNode* candidate = rewrite(CasCopyTree(t));
  const int measure = CasComplexityMeasure(candidate);
  if (measure < *best) {
    *best = measure;
    CasFreeTree(t);
    return candidate;
  }
  CasFreeTree(candidate);
  return t;
}

namespace {
CasNode* RealFactorQuick(CasNode* t) { return CasRealFactor(t, 0); }
}  // namespace

CasNode* CasFactorIfSmaller(CasNode* t, int* best) { return CasApplyIfSmaller(t, RealFactorQuick, best); }

CasNode* CasTrigIdentityPass(CasNode* t) {
  if (IsLeafLike(t)) return t;
  cas::RecursionGuard guard;
  // Operands come first, so an identity inside an argument is applied before the arguments of the
  // enclosing terms are compared.
  for (CasNode** slot : OperandSlots(t)) *slot = CasTrigIdentityPass(*slot);
  bool changed = false;
  if (t->opcode == kOpProduct && t->count >= 2) changed = TrigProduct(t);
  else if (t->opcode == kOpSum && t->count >= 2) changed = TrigSum(t);
  // The identities leave remainders such as 1 + 0 in place; the mark leaves folding them to
  // CasReevaluateMarked in the caller.
  if (changed) t->flags |= kCasFlagReevaluate;
  return t;
}

// Compares up to five forms: the tree after the identities, its trigonometric collection, the
// normal form of that, then an expansion of the best so far and the normal form of the expansion.
// Only a strictly smaller measure wins, so ties go to the earlier form.
CasNode* CasChooseSimplestForm(CasNode* t) {
  CasNode* r = CasReevaluateMarked(CasTrigIdentityPass(t));
  if (IsLeafLike(r)) return r;
  CasNode* best = r;
  bool startWins = true;
  int b = CasComplexityMeasure(best);
  CasNode* c1 = CasTrigCollect(CasCopyTree(best));
  if (CasComplexityMeasure(c1) < b) {
    CasFreeTree(best);
    // A copy is kept because c1 itself is consumed by the normal form next, whether or not it won.
    best = CasCopyTree(c1);
    b = CasComplexityMeasure(best);
    startWins = false;
  }
  CasNode* c2 = NormalFormMemo::Compute(c1);
  if (CasComplexityMeasure(c2) < b) {
    CasFreeTree(best);
    best = c2;
    b = CasComplexityMeasure(best);
    startWins = false;
  } else {
    CasFreeTree(c2);
  }
  // Without trigonometric or hyperbolic functions both rewritings only
  // evaluate, so while r is still the best, c3 and c4 would repeat c1 and
  // c2, which did not win.
  if (startWins && !HasTrigonometric(best)) return best;
  CasNode* c3 = CasTrigExpand(CasCopyTree(best));
  if (CasComplexityMeasure(c3) < b) {
    CasFreeTree(best);
    best = CasCopyTree(c3);
    b = CasComplexityMeasure(best);
  }
  // This call goes past the memo, so the pair stored for c1 and c2 stays available to the last
  // steps of CasSimplify.
  CasNode* c4 = CasNormalForm(c3);
  if (CasComplexityMeasure(c4) < b) {
    CasFreeTree(best);
    return c4;
  }
  CasFreeTree(c4);
  return best;
}

CasNode* CasSimplify(CasNode* t) {
  if (t == nullptr) return t;
  cas::RecursionGuard guard;
  if (CasIsRelationListOrLogic(t)) return SimplifyOperandsThenEvaluate(t, CasSimplify);
  if (CasIsLeaf(t)) return t;
  // Declared after the early returns and living to the end of the call, so that the normal form
  // stored by CasChooseSimplestForm is still there for the Reuse step.
  NormalFormMemo memo;
  // The product identity looks for sine and cosine factors only; it may bring a tangent back
  // later.
  if (CasTreeHasOpcode(t, kOpTan)) t = CasTanToSinCos(t);
  t = CasReleaseHoldsAndEval(CasUnwrapInertFormsAndEval(t));

  t = Distribute(t);
  t = CasAbsPass(t);
  t = CasRadicalPass(t);
  t = CasSquareFreePass(t);
  t = CasRadicalPass(t);
  t = CasSplitPowerOfProduct(t);
  t = CasSplitPowerOfSum(t);
  t = CasFlattenProductsPass(t);

  // A tree containing infinity skips the contest of forms here and the multiplying out further
  // down.
  if (!HasInfinity(t)) t = CasChooseSimplestForm(t);

  t = CasNormalizeLogArgument(t);
  t = CasLogPass(t);
  t = CasMergeLogTerms(t);
  t = CasComplexDenominatorPass(t);
  t = CasRadicalDenominatorPass(t);
  t = CasSquareFreePass(t);
  t = CasPowerOfLogBasePass(t);
  t = CasCombineFactorials(t);

  if (!HasInfinity(t)) t = CasMultiplyOutProducts(t, 1);

  // From here on the tree changes only when it gets strictly smaller; best is handed from one
  // attempt to the next and always measures the current t.
  int best = CasComplexityMeasure(t);
  t = CasApplyIfSmaller(t, NormalFormMemo::Reuse, &best);
  t = CasFactorIfSmaller(t, &best);
  t = CasApplyIfSmaller(t, CasSplitFactorialShifts, &best);
  return CasEvaluate(t);
}

CasNode* CasSimplifyLight(CasNode* t) {
  if (t == nullptr) return t;
  cas::RecursionGuard guard;
  // Holds and inert wrappers are removed before the relation test, so a relation inside one is
  // still handled operand by operand.
  t = CasUnwrapInertFormsAndEval(CasReleaseHoldsAndEval(t));
  if (CasIsRelationListOrLogic(t)) {
    // Unlike the full and medium pipelines, the container is not evaluated again after its
    // operands change.
    for (CasNode** slot : OperandSlots(t)) *slot = CasSimplifyLight(*slot);
    return t;
  }
  t = Distribute(t);
  t = CasRadicalPass(t);
  // Coefficients are distributed a second time because the radical pass may have produced new
  // products of a number and a sum.
  t = Distribute(t);
  // Square-free factorisation is limited to numeric expressions here, and no alternative forms are
  // compared.
  t = CasNumericSquareFreePass(t);
  t = CasLogPass(t);
  return CasUnwrapInertFormsAndEval(CasReleaseHoldsAndEval(t));
}

CasNode* CasSimplifyMedium(CasNode* t) {
  if (t == nullptr) return t;
  cas::RecursionGuard guard;
  t = CasUnwrapInertFormsAndEval(CasReleaseHoldsAndEval(t));
  if (CasIsRelationListOrLogic(t)) return SimplifyOperandsThenEvaluate(t, CasSimplifyMedium);
  t = Distribute(t);
  t = CasRadicalPass(t);
  t = Distribute(t);
  t = CasSquareFreePass(t);
  // This pipeline opens no memo scope: the contest uses that of an enclosing CasSimplify call, if
  // there is one, and otherwise computes the normal form directly.
  t = CasChooseSimplestForm(t);
  t = CasLogPass(t);
  return CasUnwrapInertFormsAndEval(CasReleaseHoldsAndEval(t));
}

CasNode* CasEvalSimplify(CasNode* node) {
  // A node other than a simplify call with exactly one operand is an internal error, raised before
  // anything is consumed.
  if (node == nullptr || node->opcode != kOpSimplify || node->count != 1) CasRaiseError(kCasErrInternal);
  return CasSimplify(CasUnwrap(node));
}
