/*
 * Turns a marked angle into a plain value in the unit its place calls for. Four of the handlers
 * only pick an opcode and a scale and leave the work to EvalUnitMark, which checks, unwraps and
 * scales; the polar handler checks the opcode and hands its node back. The angle mode is read at
 * the moment of evaluation.
 */
#include "backup/algebra/functions/angles/cas_angle_marks.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

enum class Scale { kKeep, kToRadians, kToDegrees };

// The shared steps of the unit marks: the node's shape, a marked matrix,
// the argument guard (lists element by element, = and <> side by side),
// then the mark is removed and the value scaled.
CasNode* EvalUnitMark(CasNode* node, std::uint8_t opcode, Scale scale) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  // The guard gets the address because it may put another tree in node's place; when it reports
  // true, that tree is the answer and must not be unwrapped or scaled.
  if (CasCheckUnaryArgEqNe(&node)) return node;
  CasNode* x = CasUnwrap(node);
  switch (scale) {
    case Scale::kToRadians:
      return CasScaleToRadians(x);
    case Scale::kToDegrees:
      return CasScaleToDegrees(x);
    case Scale::kKeep:
      break;
  }
  return x;
}

}  // namespace

CasNode* CasEvalDegreeMark(CasNode* node) {
  // With mode 1 a marked 30 becomes π/6; otherwise it stays 30.
  return EvalUnitMark(node, kOpDegreeMark, CasGetAngleMode() == 1 ? Scale::kToRadians : Scale::kKeep);
}

CasNode* CasEvalRadianMark(CasNode* node) {
  return EvalUnitMark(node, kOpRadianMark, CasGetAngleMode() == 0 ? Scale::kToDegrees : Scale::kKeep);
}

CasNode* CasEvalExponentDegreeMark(CasNode* node) {
  return EvalUnitMark(node, kOpDegreeMarkInExponent, Scale::kToRadians);
}

CasNode* CasEvalExponentRadianMark(CasNode* node) {
  return EvalUnitMark(node, kOpRadianMarkInExponent, Scale::kKeep);
}

CasNode* CasEvalPolarMark(CasNode* node) {
  if (node == nullptr || node->opcode != kOpAngleMark) CasRaiseError(kCasErrInternal);
  return node;
}
