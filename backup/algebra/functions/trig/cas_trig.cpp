/*
 * Evaluates sin, cos and tan on expression trees, each handler consuming its node and returning
 * the replacement. Prologue deals with matrices, the period and the function's own inverse, and
 * its true answer ends the run. After it sin and cos share EvalSinOrCos, which splits multiples of
 * pi/2 off a sum, applies root formulas to inverse functions, lets Finish handle decimal,
 * imaginary and infinite arguments, and then asks for an exact value. tan asks for its exact value
 * first. Parity comes last, for nodes that stay symbolic.
 */
#include "backup/algebra/functions/trig/cas_trig.h"

#include "backup/algebra/functions/complex/cas_complex_elementary.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/trig/cas_trig_exact.h"
#include "backup/algebra/functions/trig/cas_trig_internal.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"
#include "backup/algebra/simplify/trig/cas_trig_integer_constants.h"

namespace {

using namespace cas::trig;

// Steps shared by the three handlers up to the inverse shortcut and the
// guard; true when *node is the finished result.
bool Prologue(CasNode** node, std::uint8_t opcode, std::uint8_t inverse) {
  CheckNode(*node, opcode);
  if (CasIsMatrix((*node)->u.links.first)) {
    *node = CasMatrixFunction(*node);
    return true;
  }
  *node = CasReducePeriodicArgument(*node);
  return CasCheckUnaryArgInverse(node, inverse) != 0;
}

// sin and cos of a sum holding a multiple of pi/2.
CasNode* HalfPeriod(CasNode* node, bool* done) {
  *done = false;
  if (CasIsAssistMode() || node->u.links.first->opcode != kOpSum) return node;
  // The multiple of pi/2 is taken out of the sum in place, and kind tells which shift remains to
  // be applied to the function of the rest.
  const int kind = CasExtractPiTerm(&node->u.links.first);
  if (kind == kCasPiTermNone) return node;
  CasUpdateConstFlag(node);
  *done = true;
  const bool sine = node->opcode == kOpSin;
  switch (kind) {
    case kCasPiTermZero:
      return sine ? CasDispatch(node) : node;
    // Half a period negates both functions: sin(x + pi) = -sin x and cos(x + pi) = -cos x.
    case kCasPiTermPi:
      return Negate(CasDispatch(node));
    case kCasPiTermHalfPi:
      // sin(x + pi/2) = cos x and cos(x + pi/2) = -sin x.
      return sine ? Relabel(node, kOpCos) : Negate(Relabel(node, kOpSin));
    default:  // -pi/2
      // sin(x - pi/2) = -cos x and cos(x - pi/2) = sin x.
      return sine ? Negate(Relabel(node, kOpCos)) : Relabel(node, kOpSin);
  }
}

// Null means that no case applied, and node then still belongs to the caller.
CasNode* Finish(CasNode* node, std::uint8_t opcode) {
  CasNode* x = node->u.links.first;
  if (IsDecimalComplex(x)) {
    return opcode == kOpSin ? CasComplexSin(node) : opcode == kOpCos ? CasComplexCos(node) : CasComplexTan(node);
  }
  if (x->opcode == kOpReal) {
    CasNode* leaf = CasUnwrap(node);
    return opcode == kOpSin ? CasSinOfReal(leaf) : opcode == kOpCos ? CasCosOfReal(leaf) : CasTanOfReal(leaf);
  }
  // sin(i·y) = i·sinh y, cos(i·y) = cosh y and tan(i·y) = i·tanh y, with i already removed from
  // the argument.
  if (CasDivideOutImaginaryUnit(&node->u.links.first)) {
    CasUpdateConstFlag(node);
    if (opcode == kOpCos) return Relabel(node, kOpCosh);
    return TimesI(Relabel(node, opcode == kOpSin ? kOpSinh : kOpTanh));
  }
  // The functions oscillate without a limit, so an infinite argument has no value.
  if (x->opcode == kOpInfinity) return CasReplaceByError(node, kCasErrUndefined);
  return nullptr;
}

CasNode* SinOrCosExact(CasNode* node) {
  if (!CasReduceTrigArgument(node)) return node;
  CasUpdateConstFlag(node);
  if (node->opcode == kOpSin) return CasSinExactValue(node);
  // One sine table serves both functions through cos x = sin(x + pi/2): x = pi/3 is looked up as
  // 5·pi/6 and gives 1/2. The shift is made on a copy that keeps its cos opcode, so the original
  // can be returned when the table has no entry.
  CasNode* shifted = CasCopyTree(node);
  shifted->u.links.first = CasEvaluate(CasMakeSum(shifted->u.links.first, CasNewHalfPi()));
  // Adding pi/2 can push the argument out of the reduced range, hence a second reduction.
  CasReduceTrigArgument(shifted);
  CasNode* value = CasSinExactValue(shifted);
  // A table value is never a cos node; the shifted copy is freed once a
  // value is found, so its address may be handed out again and cannot tell
  // the two outcomes apart.
  if (value->opcode == kOpCos) {
    CasFreeTree(shifted);
    return node;
  }
  CasFreeTree(node);
  return value;
}

}  // namespace

CasNode* CasSinOfReal(CasNode* leaf) { return OfReal(leaf, CasRealSin); }
CasNode* CasCosOfReal(CasNode* leaf) { return OfReal(leaf, CasRealCos); }
CasNode* CasTanOfReal(CasNode* leaf) { return OfReal(leaf, CasRealTan); }

namespace {

CasNode* EvalSinOrCos(CasNode* node, std::uint8_t opcode) {
  if (Prologue(&node, opcode, opcode == kOpSin ? kOpAsin : kOpAcos)) return node;
  bool done = false;
  node = HalfPeriod(node, &done);
  if (done) return node;
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpAcos || x->opcode == kOpAsin) {
    // sin(arccos t) and cos(arcsin t): the root of 1 - t².
    if ((opcode == kOpSin) == (x->opcode == kOpAcos)) {
      // t = 3/5 gives 4/5. The root is built before node is freed, because t lives inside it.
      const CasNode* t = x->u.links.first;
      const bool name = HoldsName(t);
      CasNode* root = RootOneMinusSquare(t);
      CasFreeTree(node);
      return ExpandUnlessName(root, name);
    }
  }
  // sin(atan t) = t/(1 + t²)^(1/2) and cos(atan t) is the reciprocal of that root: t = 3/4 has the
  // root 5/4 and gives 3/5 and 4/5. When t holds a name the formulas stay unexpanded.
  if (x->opcode == kOpAtan) {
    const CasNode* t = x->u.links.first;
    CasNode* result = nullptr;
    if (HoldsName(t)) {
      result = opcode == kOpSin ? CasMakeQuotient(CasCopyTree(t), RootOnePlusSquare(t))
                                : CasMakePower(RootOnePlusSquare(t), CasNewMinusOne());
    } else if (opcode == kOpSin) {
      result = CExpand(CasMakeQuotient(CExpand(CasCopyTree(t)), CExpand(RootOnePlusSquare(t))));
    } else {
      result = CExpand(CasMakePower(CExpand(RootOnePlusSquare(t)), CasNewMinusOne()));
    }
    CasFreeTree(node);
    return result;
  }
  if (CasNode* finished = Finish(node, opcode); finished != nullptr) return finished;
  CasNode* exact = SinOrCosExact(node);
  // A changed opcode tells that an exact value was found. Otherwise the node is still symbolic and
  // parity applies.
  if (exact->opcode != opcode) return exact;
  node = exact;
  if (opcode == kOpSin)
    CasApplyOddSymmetry(&node);
  else
    CasApplyEvenSymmetry(&node);
  return node;
}

}  // namespace

CasNode* CasEvalSin(CasNode* node) { return EvalSinOrCos(node, kOpSin); }

CasNode* CasEvalCos(CasNode* node) { return EvalSinOrCos(node, kOpCos); }

CasNode* CasEvalTan(CasNode* node) {
  if (Prologue(&node, kOpTan, kOpAtan)) return node;
  if (CasReduceTrigArgument(node)) {
    CasUpdateConstFlag(node);
    node = CasTanExactValue(node);
    // The node is finished once it is no longer a tan.
    if (node->opcode != kOpTan) return node;
  }
  if (!CasIsAssistMode() && node->u.links.first->opcode == kOpSum) {
    const int kind = CasExtractPiTerm(&node->u.links.first);
    if (kind != kCasPiTermNone) {
      CasUpdateConstFlag(node);
      // tan has the period pi, so a multiple of pi just drops out.
      if (kind == kCasPiTermZero || kind == kCasPiTermPi) return CasEvaluate(node);
      // Both remaining kinds, pi/2 and -pi/2, lead to -1/tan x.
      return CasMakeQuotient(CasNewMinusOne(), CasEvaluate(node));
    }
  }
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpAsin || x->opcode == kOpAcos) {
    const CasNode* t = x->u.links.first;
    CasNode* result = nullptr;
    // tan(asin t) = t/(1 - t²)^(1/2), and for acos the quotient is turned over: t = 3/5 gives 3/4
    // and 4/3.
    const bool sine = x->opcode == kOpAsin;
    if (HoldsName(t)) {
      result = sine ? CasMakeQuotient(CasCopyTree(t), RootOneMinusSquare(t))
                    : CasMakeQuotient(RootOneMinusSquare(t), CasCopyTree(t));
    } else {
      result = sine ? CasMakeQuotient(CExpand(CasCopyTree(t)), CExpand(RootOneMinusSquare(t)))
                    : CasMakeQuotient(CExpand(RootOneMinusSquare(t)), CExpand(CasCopyTree(t)));
      result = CExpand(result);
    }
    CasFreeTree(node);
    return result;
  }
  if (CasNode* finished = Finish(node, kOpTan); finished != nullptr) return finished;
  CasApplyOddSymmetry(&node);
  return node;
}
