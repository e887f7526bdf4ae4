// Powers of e as trigonometric and hyperbolic functions (expToTrig and the
// step that tExpand and tCollect take on their way back from powers of e).

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace cas::trigrw {

namespace {

bool IsIntegerZero(const CasNode* x) { return x->opcode == kOpInteger && CasIsZero(x); }

// a + b, leaving out a part that is the integer 0.
CasNode* AddPart(CasNode* a, CasNode* b) {
  if (a == nullptr || IsIntegerZero(a)) {
    CasFreeTree(a);
    return b;
  }
  if (IsIntegerZero(b)) {
    CasFreeTree(b);
    return a;
  }
  return CasMakeSum(a, b);
}

// The factors after the first of a product, a single one standing alone.
CasNode* RestOfProduct(CasNode* product) { return CasDropFirstOperand(product); }

// In Assistant mode the factors that may be non-real are evaluated and
// multiplied into c, the others kept as written in r.
void SplitAssistProduct(CasNode* u, CasNode** re, CasNode** im) {
  CasNode* c = CasNewOne();
  CasNode* r = nullptr;
  for (const CasNode* factor : cas::OperandsOf(u)) {
    if (CasContainsNonReal(factor) != 0) {
      c = CasMakeProduct(c, CasEvaluate(CasCopyTree(factor)));
    } else {
      CasNode* copy = CasCopyTree(factor);
      r = r == nullptr ? copy : CasAssistProduct(CasNewBinaryRaw(kOpProduct, r, copy));
    }
  }
  CasFreeTree(u);
  *re = CasRealPart(CasCopyTree(c));
  *im = CasImaginaryPart(c);
  if (r == nullptr) return;
  if (!IsIntegerZero(*re)) *re = CasMakeProduct(CasCopyTree(r), *re);
  if (!IsIntegerZero(*im)) *im = CasMakeProduct(CasCopyTree(r), *im);
  CasFreeTree(r);
}

// cosh(a) + sinh(a), each passed once through its handler, the sum raw and
// flagged for re-evaluation.
CasNode* CoshPlusSinh(CasNode* a) {
  CasNode* c = CasMakeUnary(kOpCosh, CasCopyTree(a));
  CasNode* s = CasMakeUnary(kOpSinh, a);
  CasNode* sum = CasNewBinaryRaw(kOpSum, c, s);
  sum->flags |= kCasFlagReevaluate;
  return sum;
}

}  // namespace

void SplitReIm(CasNode* u, CasNode** re, CasNode** im) {
  cas::RecursionGuard guard;
  if (u->opcode == kOpComplex && u->count == 2) {
    CasSplitBinary(u, re, im);
    return;
  }
  if (CasIsAssistMode() && u->opcode == kOpProduct && u->count >= 2) {
    SplitAssistProduct(u, re, im);
    return;
  }
  if (u->opcode == kOpProduct && u->count >= 2 && u->u.links.first->opcode == kOpComplex) {
    const CasNode* literal = u->u.links.first;
    const CasNode* a = literal->u.links.first;
    const CasNode* b = CasSecondOperand(literal);
    // A literal without an imaginary part is no complex factor: the whole
    // product is real as far as this split can tell.
    if (!IsIntegerZero(b)) {
      CasNode* aCopy = CasCopyTree(a);
      CasNode* bCopy = CasCopyTree(b);
      CasNode* v = RestOfProduct(u);
      if (IsIntegerZero(aCopy)) {
        CasFreeTree(aCopy);
        *re = CasNewZero();
      } else {
        *re = CasMakeProduct(aCopy, CasCopyTree(v));
      }
      *im = CasMakeProduct(bCopy, v);
      return;
    }
  }
  if (u->opcode == kOpSum && u->count >= 1) {
    CasNode* reSum = nullptr;
    CasNode* imSum = nullptr;
    for (const CasNode* term : cas::OperandsOf(u)) {
      CasNode* r = nullptr;
      CasNode* i = nullptr;
      SplitReIm(CasCopyTree(term), &r, &i);
      reSum = AddPart(reSum, r);
      imSum = AddPart(imSum, i);
    }
    CasFreeTree(u);
    *re = reSum;
    *im = imSum;
    return;
  }
  *re = u;
  *im = CasNewZero();
}

CasNode* ExpNodeToTrig(CasNode* node, bool hyperbolic) {
  if (!IsPowerOfE(node)) return node;
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  SplitReIm(CasCopyTree(CasSecondOperand(node)), &re, &im);
  if (IsIntegerZero(im)) {
    CasFreeTree(im);
    if (!hyperbolic) {
      CasFreeTree(re);
      return node;
    }
    CasFreeTree(node);
    return CoshPlusSinh(re);
  }
  CasFreeTree(node);
  im = CasFactorOutMinusOne(im);
  CasNode* sign = nullptr;
  if (im->opcode == kOpProduct && im->count >= 2 && CasIsMinusOne(im->u.links.first)) {
    im = CasDropFirstOperand(im);
    sign = CasNewMinusImagUnit();
  } else {
    sign = CasNewImagUnit();
  }
  CasNode* cosine = CasNewUnary(kOpCos, CasCopyTree(im));
  CasNode* sine = CasNewUnary(kOpSin, im);
  CasNode* trig = CasMakeSum(cosine, CasMakeProduct(sign, sine));
  CasNode* result = nullptr;
  if (hyperbolic) {
    result = CasNewBinaryRaw(kOpProduct, trig, CoshPlusSinh(re));
  } else if (IsIntegerZero(re)) {
    // e^0 would stay a raw power below a re-evaluated product.
    CasFreeTree(re);
    result = trig;
  } else {
    result = CasNewBinaryRaw(kOpProduct, trig, ExpPower(re));
  }
  result->flags |= kCasFlagReevaluate;
  return result;
}

namespace {
CasNode* ExpNodeToTrigHyperbolic(CasNode* node) { return ExpNodeToTrig(node, true); }
CasNode* ExpNodeToTrigPlain(CasNode* node) { return ExpNodeToTrig(node, false); }

// The first lone e in pre-order, or null.
CasNode** FirstE(CasNode** slot) {
  CasNode* tree = *slot;
  if (tree->opcode == kOpE) return slot;
  if (IsAtom(tree)) return nullptr;
  cas::RecursionGuard guard;
  if (CasNode** found = FirstE(&tree->u.links.first); found != nullptr) return found;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasNode** found = FirstE(&cell->operand); found != nullptr) return found;
  return nullptr;
}
}  // namespace

CasNode* ExpToTrigTree(CasNode* tree) { return MapBottomUp(tree, ExpNodeToTrigPlain); }

}  // namespace cas::trigrw

CasNode* CasExpToTrig(CasNode* tree) {
  using namespace cas::trigrw;
  tree = MapBottomUp(tree, ExpNodeToTrigHyperbolic);
  while (CasNode** slot = FirstE(&tree)) {
    CasFreeTree(*slot);
    *slot = CasMakeSum(CasNewUnary(kOpCosh, CasNewOne()), CasNewUnary(kOpSinh, CasNewOne()));
  }
  return CasReevaluateMarked(tree);
}
