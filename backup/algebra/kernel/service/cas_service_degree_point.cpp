// Point evaluation in degree mode. Scaling a decimal angle by pi/180 before
// the function sees it rounds the product, so sin 180 came out as a tiny
// number and tan 90 as a huge one. Here each sine, cosine and tangent
// whose argument comes out a finite real is taken as a command line takes
// it: the angle made exact, whole turns and poles settled by the exact
// rules, and only the rest approximated.

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

bool IsDirectTrig(std::uint8_t opcode) { return opcode == kOpSin || opcode == kOpCos || opcode == kOpTan; }
bool IsInverseTrig(std::uint8_t opcode) { return opcode == kOpAsin || opcode == kOpAcos || opcode == kOpAtan; }

// Exact arithmetic for the time of one function value; the caller's
// setting comes back on every way out.
class ExactArithmetic {
 public:
  ExactArithmetic() : approximate_(CasIsApproxArith() != 0) { CasClearApproxArith(); }
  ~ExactArithmetic() {
    if (approximate_) CasSetApproxArith();
  }
  ExactArithmetic(const ExactArithmetic&) = delete;
  ExactArithmetic& operator=(const ExactArithmetic&) = delete;

 private:
  bool approximate_;
};

bool IsPole(const CasNode* tree) {
  return tree->opcode == kOpUndefined || CasErrorNodeHasCode(tree, kCasErrUndefined) != 0;
}

// The value of the function node (its argument a finite real in degrees),
// or null when the exact road gives no number (the caller then scales as
// before).
CasNode* ExactValue(const CasNode* node) {
  const CasNode* angle = node->u.links.first;
  if (angle->opcode != kOpReal || BcdKindOf(angle->u.real) != BcdKind::Finite) return nullptr;
  CasNode* value = nullptr;
  {
    ExactArithmetic exact;
    value = CasNewUnary(node->opcode, CasRealsToRationals(CasCopyTree(angle)));
    value = CasEvaluate(CasApplyDegreeMode(value));
  }
  value = CasApproximate(value);
  if (value->opcode == kOpReal || IsPole(value)) return value;
  const bool pole = value->opcode == kOpInfinity;  // the exact tangent at an odd multiple of 90
  CasFreeTree(value);
  return pole ? cas::service::NewWord(kOpUndefined) : nullptr;
}

CasNode* SettleDegreeTrig(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, SettleDegreeTrig);
  if (IsInverseTrig(tree->opcode)) return CasScaleToDegrees(tree);
  if (!IsDirectTrig(tree->opcode) || tree->count != 1 || tree->u.links.first == nullptr) return tree;
  tree->u.links.first = CasEvaluate(tree->u.links.first);
  if (CasNode* value = ExactValue(tree); value != nullptr) {
    CasFreeTree(tree);
    return value;
  }
  tree->u.links.first = CasScaleToRadians(tree->u.links.first);
  CasUpdateConstFlag(tree);
  return tree;
}

}  // namespace

namespace cas::service {

CasNode* EvaluateInDegrees(CasNode* tree) { return CasEvaluate(SettleDegreeTrig(tree)); }

}  // namespace cas::service
