#include "backup/algebra/functions/truth/cas_truth_commands.h"

#include <cmath>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/functions/truth/cas_judge_relation.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"

namespace {

bool CommandIsTrueLike(const CasNode* tree) {
  return CasIsTrueValue(tree) || CasErrorNodeHasCode(tree, kCasErrIdentity);
}

bool CommandIsFalseLike(const CasNode* tree) {
  return CasIsFalseValue(tree) || CasErrorNodeHasCode(tree, kCasErrNoSolution);
}

CasNode* ClearedFinal(CasNode* tree) {
  tree->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  return tree;
}

// Operators under which a name may be bound to a value of their own.
bool BindsNames(std::uint8_t opcode) {
  return opcode == kOpWith || opcode == kOpSumSign || opcode == kOpProductSign || opcode == kOpSeq ||
         opcode == kOpIntegral || opcode == kOpSolve;
}

// A stored name that no enclosing sum or product binds as its index.
int IsFreeStoredName(const CasNode* node) { return CasIsStoredName(node) != 0 && CasHoldsSignIndex(node) == 0; }

// The tree (owned) with each free stored name put in as its value, read as
// the algebra reads it; what an inner sign, seq or with binds is left alone.
CasNode* StoredNamesRead(CasNode* tree) {
  if (IsFreeStoredName(tree) != 0) {
    CasNode* value = CasEvalInAlgebraMode(tree);
    CasFreeTree(tree);
    return value;
  }
  if (CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr || BindsNames(tree->opcode)) return tree;
  tree->u.links.first = StoredNamesRead(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = StoredNamesRead(cell->operand);
  return tree;
}

int IsNonRealError(const CasNode* node) { return CasErrorNodeHasCode(node, kCasErrNonReal); }

// A condition (consumed) evaluated in full. Assistant mode leaves stored
// names unread, which left a condition on one undecided: after 7->j,
// piecewise(j>3,9,2) took the 2 and judge(j>3) was Undefined.
CasNode* EvaluatedCondition(CasNode* condition) {
  ClearedFinal(condition);
  // In the body of a seq or with the names wait: one it gives a value may
  // hold a stored one too, and is read once the value is put in.
  if (CasIsAssistMode() == 0 || CasNamesAwaitValues() != 0 || CasTreeAnyNode(condition, IsFreeStoredName) == 0)
    return CasEvaluate(condition);
  // A value read in may make a relation on a free name one with no real
  // solution, k^2=-1 beside -2->m, which the Assistant then refuses as
  // Non-Real; the condition as written is decided as before.
  CasNode* written = CasCopyTree(condition);
  CasNode* evaluated = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { evaluated = CasEvaluate(StoredNamesRead(condition)); });
  if (code == kCasOk && CasTreeAnyNode(evaluated, IsNonRealError) == 0) {
    CasFreeTree(written);
    return evaluated;
  }
  if (code != kCasOk && code != kCasErrNonReal) CasRaiseError(code);
  CasFreeTree(evaluated);
  return CasEvaluate(written);
}

// Operand k (from 0) of the node, copied; the node is freed.
CasNode* TakeCopyOf(CasNode* node, std::size_t k) {
  CasNode* value = CasCopyTree(cas::OperandsOf(node).at(k));
  CasFreeTree(node);
  return value;
}

// A constant that is no number and whose value is within 10^-9 of 0: a
// cancelling one, such as sinh(ln(3))-4/3-10^-12, whose rounding may show
// either sign.
bool IsNearZeroConstant(const CasNode* node) {
  // In degrees an inverse trig sum has no exact join to decide it by, so
  // waiting would leave it undecided; its rounding decides it, as before.
  if (CasGetAngleMode() == 0 && CasTreeHasOpcodeTriple(node, kOpAsin, kOpAcos, kOpAtan) != 0) return false;
  double value = 1;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* approximated = CasApproximate(CasCopyTree(node));
    if (approximated->opcode == kOpReal || approximated->opcode == kOpInteger) {
      BcdReal real{};
      CasNodeToBcdReal(approximated, &real);
      value = BcdToDouble(real);
    }
    CasFreeTree(approximated);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk && std::fabs(value) < 1e-9;
}

// The terms of a relation's side that hold no name, added up; *constant
// is set when one of them is a constant that is no number, or a fraction,
// whose typed real beside it (1/7-0.142857142857143) cancels it as nearly.
CasNode* TermsWithoutName(const CasNode* side, bool* constant) {
  CasNode* total = CasNewZero();
  auto add = [&total, constant](const CasNode* term) {
    if (CasTreeHasOpcode(term, kOpName) != 0) return;
    if ((CasIsNumber(term) == 0 && CasIsNumericConstant(term) != 0) || term->opcode == kOpFraction) *constant = true;
    total = CasMakeSum(total, CasCopyTree(term));
  };
  if (side->opcode == kOpSum) {
    for (const CasNode* term : cas::OperandsOf(side)) add(term);
  } else {
    add(side);
  }
  return total;
}

// Whether the terms of a side that hold no name cancel to within 10^-9 of
// 0: rounded, sqrt(3)-1.7320508075689 (truly -2.3E-14) became +9.99E-14,
// and with x+y = -1-10^-13 put in, x+y+sqrt(3)-1.7320508075689 <> -1 read
// as -1 <> -1.
bool SideNearZero(const CasNode* side) {
  bool constant = false;
  CasNode* terms = TermsWithoutName(side, &constant);
  const bool near = constant && IsNearZeroConstant(terms);
  CasFreeTree(terms);
  return near;
}

}  // namespace

bool CasIsNearTie(const CasNode* node) {
  const bool relation = CasIsInequalityOp(node->opcode) != 0 || node->opcode == kOpEqual || node->opcode == kOpNotEqual;
  if (!relation || node->count != 2 || CasTreeHasOpcode(node, kOpName) == 0) return false;
  // Summed, a decimal command's gap may already be a number.
  bool constant = false;
  CasNode* gap = CasMakeDifference(TermsWithoutName(node->u.links.first, &constant),
                                   TermsWithoutName(CasSecondOperand(node), &constant));
  const bool near = constant && IsNearZeroConstant(gap);
  CasFreeTree(gap);
  return near || SideNearZero(node->u.links.first) || SideNearZero(CasSecondOperand(node));
}

namespace {

// Whether a constant in the tree that no larger constant holds is such a
// one, or a relation in it is such a near tie. Each is approximated once: the constants nested in it are part of
// its value, and approximating each level again made a deep constant cost
// the square of its depth.
bool HoldsNearZeroConstant(const CasNode* node) {
  if (node == nullptr) return false;
  if (node->opcode != kOpList && CasIsNumber(node) == 0 && CasIsNumericConstant(node) != 0)
    return IsNearZeroConstant(node);
  if (CasIsLeaf(node) || node->opcode == kOpCall) return false;
  if (CasIsNearTie(node)) return true;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (HoldsNearZeroConstant(operand)) return true;
  return false;
}

// A condition on a name beside such a constant is decided for every value
// of the name by solving, where the constant's rounding picks the answer;
// with the values put in, the exact decision serves instead.
bool WaitsForExactValues(const CasNode* condition) {
  return CasTreeHasOpcode(condition, kOpName) != 0 && HoldsNearZeroConstant(condition);
}

// Decides a condition on a name that will still get its value, on a copy
// of tree; null when the decision overflows or fills the pool. Solved for
// the name, -1+k/10^12+ln(7)>0 gathered its logs into ln(7^(10^12)), and
// x<ln(3+ln(3+cos(...))) grew past the pool in the solver's simplification,
// while each value put in decides it at once. The copy is made under the
// mark, so a full pool gives back all the attempt took and tree stays whole.
template <typename Decide>
CasNode* DecidedUnlessOverflow(const CasNode* tree, Decide&& decide) {
  cas::PoolMark mark;
  CasNode* decided = nullptr;
  bool ran = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    ran = true;
    decided = decide(CasCopyTree(tree));
  });
  if (!ran) return decide(CasCopyTree(tree));
  if (code == kCasErrMemory) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  if (code == kCasErrOverflow) return nullptr;
  if (code != kCasOk) CasRaiseError(code);
  if (CasErrorNodeHasCode(decided, kCasErrOverflow) == 0) return decided;
  CasFreeTree(decided);
  return nullptr;
}

}  // namespace

CasNode* CasEvalJudge(CasNode* node) {
  if (node == nullptr || node->opcode != kOpJudge || node->count != 1) CasRaiseError(kCasErrInternal);
  const CasNode* e = node->u.links.first;
  if (e->opcode == kOpList || e->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  node->u.links.first = EvaluatedCondition(node->u.links.first);
  // As a piecewise does, an undecided judge on a name waits in the body of
  // a seq or with for the value put in: judge(x>0)|x=2 is true.
  CasNode* waiting = CasNamesAwaitValues() != 0 && CasTreeHasOpcode(node->u.links.first, kOpName) != 0
                         ? CasNewUnaryRaw(kOpJudge, CasCopyTree(node->u.links.first))
                         : nullptr;
  CasNode* decided = nullptr;
  if (waiting != nullptr) {
    decided = DecidedUnlessOverflow(node, [](CasNode* copy) { return CasJudgeRelation(copy); });
    CasFreeTree(node);
  } else {
    decided = CasJudgeRelation(node);
  }
  if (decided == nullptr) return waiting;
  if (waiting != nullptr &&
      (decided->opcode != kOpError || CasIsUndefinedValue(decided) || WaitsForExactValues(waiting->u.links.first))) {
    CasFreeTree(decided);
    return waiting;
  }
  CasFreeTree(waiting);
  if (decided->opcode != kOpError) {
    CasCountUndecidedChoice();
    return CasReplaceByError(decided, kCasErrUndefined);
  }
  if (CasIsUndefinedValue(decided)) CasCountUndecidedChoice();
  return decided;
}

CasNode* CasEvalPiecewise(CasNode* node) {
  if (node == nullptr || node->opcode != kOpPiecewise || (node->count != 3 && node->count != 4))
    CasRaiseError(kCasErrInternal);
  if (CasIsApproxArith()) {
    if (CommandIsFalseLike(node->u.links.first)) return TakeCopyOf(node, 2);
    return node;
  }
  CasNode* condition = EvaluatedCondition(CasCopyTree(node->u.links.first));
  // A condition on Undefined, stored or computed (signum(0)>0 is the error
  // node), is no undecided condition on a name: it has no value, and
  // neither has the choice, unless a value for that case is given.
  if (node->count == 3 && (CasTreeHasOpcode(condition, kOpUndefined) != 0 || CasIsUndefinedForm(condition))) {
    CasFreeTree(condition);
    CasFreeTree(node);
    return CasNewNode(kOpUndefined, 0);
  }
  // A condition on a name waits, in the body of a with or seq, for the
  // value that will be put in: piecewise(x>0,a,b)|x=2 is a, not the b of
  // an unknown x. So does one on the index of a sum or product: the sum of
  // piecewise(k>0,1,0) from 0 to 5 is 5, not a sum of the 0 of an unknown k.
  const bool waits = (CasNamesAwaitValues() != 0 && CasTreeHasOpcode(condition, kOpName) != 0) ||
                     CasHoldsSignIndex(condition) != 0;
  if (waits && WaitsForExactValues(condition)) {
    CasFreeTree(condition);
    return node;
  }
  CasNode* decided = nullptr;
  if (waits) {
    decided = DecidedUnlessOverflow(condition, [](CasNode* copy) { return CasMakeUnary(kOpJudge, copy); });
    CasFreeTree(condition);
  } else {
    decided = CasMakeUnary(kOpJudge, condition);
  }
  if (decided == nullptr) return node;
  if (CommandIsTrueLike(decided)) {
    CasFreeTree(decided);
    return TakeCopyOf(node, 1);
  }
  if (CommandIsFalseLike(decided)) {
    CasFreeTree(decided);
    return TakeCopyOf(node, 2);
  }
  if (decided->opcode == kOpError && !CasIsUndefinedValue(decided)) {
    CasFreeTree(node);
    return decided;
  }
  CasFreeTree(decided);
  if (waits) return node;
  CasCountUndecidedChoice();
  return TakeCopyOf(node, node->count == 3 ? 2 : 3);
}
