// abs of a typed real beside exact numbers and constants, taken exactly.

#include "backup/algebra/kernel/eval/cas_typed_abs.h"

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace typed_abs {
namespace {

// Every node is a number, pi, e, a sum, product or power of such, or a root,
// ln, log or exp of one; *real tells whether a finite real is among them,
// *exact whether anything is that a real cannot hold exactly.
bool ExactParts(const CasNode* node, bool* real, bool* exact) {
  cas::RecursionGuard guard;
  switch (node->opcode) {
    case kOpReal:
      *real = true;
      return BcdKindOf(node->u.real) == BcdKind::Finite;
    case kOpInteger:
      return true;
    case kOpFraction:
    case kOpPi:
    case kOpE:
      *exact = true;
      return true;
    case kOpSum:
    case kOpProduct:
      break;
    case kOpPower:
    case kOpSqrt:
    case kOpLn:
    case kOpExp:
      *exact = true;
      break;
    case kOpLog:
      if (node->count != 1) return false;
      *exact = true;
      break;
    default:
      return false;
  }
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!ExactParts(operand, real, exact)) return false;
  return true;
}

}  // namespace
}  // namespace typed_abs

CasNode* cas::EvaluateTypedAbs(CasNode* node) {
  using namespace typed_abs;
  if (CasDecimalCommand() == 0 || node == nullptr || node->opcode != kOpAbs || node->count != 1 ||
      (node->flags & kCasFlagFinal) != 0)
    return nullptr;
  const CasNode* x = node->u.links.first;
  bool real = false;
  bool exact = false;
  if (x == nullptr || x->opcode != kOpSum || !ExactParts(x, &real, &exact) || !real || !exact) return nullptr;
  const bool relationSide = CasKeepConstantsBesideReals() != 0;
  CasNode* value = nullptr;
  bool known = false;
  const CasErrorCode code = RunGuarded([&] {
    CasNode* exactAbs = nullptr;
    {
      cas::ExactCommandScope scope;
      exactAbs = CasEvaluate(CasRealsToRationals(CasCopyTree(node)));
    }
    if (CasIsRationalNumber(exactAbs) != 0) {
      known = true;
      value = relationSide ? exactAbs : CasApproximate(exactAbs);
      return;
    }
    if (relationSide) {
      CasBounds bounds{};
      known = CasValueBounds(exactAbs, &bounds);
      if (known) value = exactAbs;
      else CasFreeTree(exactAbs);
      return;
    }
    value = CasSureDigitsOfConstant(exactAbs, &known);
    CasFreeTree(exactAbs);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || !known) {
    if (code == kCasOk) CasFreeTree(value);
    return nullptr;
  }
  if (value == nullptr) {
    node->flags |= kCasFlagFinal;
    return node;
  }
  CasFreeTree(node);
  return value;
}
