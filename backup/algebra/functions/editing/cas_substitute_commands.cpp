/*
 * Handles the three commands that exchange parts of a tree, each taking its node apart into
 * operands that it then owns and frees. Substitute and eliminate meet in CasSubstituteAsCommand,
 * which replaces one subtree and evaluates in the manner of the current mode; eliminate first
 * solves its equation for the variable to obtain the value. Invert needs no evaluation to do its
 * exchange and goes through a placeholder. Operands are checked while the node is still whole, so
 * that an error can replace it.
 */
#include "backup/algebra/functions/editing/cas_substitute_commands.h"

#include <vector>

#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/editing/cas_editing_nodes.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

namespace {

bool IsEquation(const CasNode* tree) {
  // Right reads the second operand without a test of its own, so its presence is made sure here.
  return tree->opcode == kOpEqual && tree->count == 2 && tree->u.links.cells != nullptr;
}

const CasNode* Left(const CasNode* node) { return node->u.links.first; }
const CasNode* Right(const CasNode* node) { return node->u.links.cells->operand; }

// The value an arbitrary constant may take: a number for const, an integer
// for constn.
bool AllowedValue(const CasNode* equation) {
  const CasNode* old = Left(equation);
  // For example, constn(1) = 2 passes and constn(1) = 1/2 is refused. An old side of another kind
  // takes a value of whatever kind.
  if (old->opcode == kOpConst) return CasIsNumericConstant(Right(equation)) != 0;
  if (old->opcode == kOpConstn) return Right(equation)->opcode == kOpInteger;
  return true;
}

bool IsName(const CasNode* tree) { return tree->opcode == kOpName; }

// One relation with v eliminated through the difference of the equation.
CasNode* EliminateIn(CasNode* relation, const CasNode* v, const CasNode* equation) {
  // Only relation is consumed here. The variable and the equation are borrowed, because the caller
  // uses them again for the next relation of a list.
  if (!CasIsRelation(relation) || !IsName(v)) return CasReplaceByError(relation, kCasErrArgumentType);
  // A relation without v comes back unchanged before the equation is looked at, even if that
  // equation could not be solved.
  CasNode* shared = CasSharedVariables(relation, v);
  const bool holds = shared->count > 0;
  CasFreeTree(shared);
  if (!holds) return relation;
  CasNode* difference = CasEquationToDifference(CasCopyTree(equation));
  // An equation that lacks v, or has it in another degree, eliminates nothing and is no error:
  // with v² = 4 the relation returns as it was.
  if (CasTreeContains(v, difference) == 0 || CasTotalDegree(difference, v) != 1) {
    CasFreeTree(difference);
    return relation;
  }
  // The difference is handed over to the solver; no path below frees it. Example: eliminating y
  // from x + y = 5 by y = 2x solves y - 2x for y and puts 2x into the relation, giving x + 2x = 5
  // before simplification.
  CasNode* solutions = CasSolveForVariable(difference, v);
  if (solutions->opcode == kOpError) {
    CasFreeTree(relation);
    return solutions;
  }
  // Just one solution can be put in. With two there would be no single relation to return.
  if (solutions->opcode == kOpList && solutions->count == 1) {
    const CasNode* only = solutions->u.links.first;
    if (only->opcode == kOpError) {
      CasFreeTree(relation);
      return CasUnwrap(solutions);
    }
    if (IsEquation(only) && CasTreesEqual(Left(only), v) != 0) {
      // The value lies inside solutions, so that list is freed only after the substitution.
      CasNode* result = CasSubstituteAsCommand(relation, v, Right(only));
      CasFreeTree(solutions);
      // Algebra mode evaluates the relation anew and multiplies products out; Assistant mode keeps
      // the form that the substitution left.
      if (!CasIsAssistMode()) result = CasMultiplyOutProducts(CasDispatch(result), 1);
      return result;
    }
  }
  // Reached with no solution, several, or one that is not of the form v = value.
  CasFreeTree(solutions);
  return CasReplaceByError(relation, kCasErrDomain);
}

}  // namespace

CasNode* CasSubstituteAsCommand(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  if (!CasIsAssistMode()) return CasExpandInsideSums(CasSubstituteFreeAndEval(tree, oldTree, newTree));
  // Evaluation follows only when something was replaced; a tree without the old part comes back
  // untouched.
  if (CasSubstitute(&tree, oldTree, newTree, 1) != 0) tree = CasEvalNoSimplify(tree);
  return tree;
}

CasNode* CasEvalSubstitute(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSubstitute || node->count < 1) CasRaiseError(kCasErrInternal);
  // The check receives the address because it may put a result in the node's place, which is then
  // returned at once.
  if (CasCheckOperands(&node)) return node;
  // Every equation is checked before the first substitution, so a bad last one cannot leave the
  // expression half changed.
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  for (std::size_t k = 1; k < operands.size(); ++k)
    if (!IsEquation(operands[k]) || !AllowedValue(operands[k])) return CasReplaceByError(node, kCasErrArgumentType);
  std::vector<CasNode*> parts = cas::TakeOperandsAndFree(node);
  CasNode* result = parts[0];
  for (std::size_t k = 1; k < parts.size(); ++k) {
    // Each equation works on the result of the one before: x with x = y and then y = 3 becomes y,
    // then 3. In the opposite order it would end as y.
    result = CasSubstituteAsCommand(result, Left(parts[k]), Right(parts[k]));
    CasFreeTree(parts[k]);
  }
  return result;
}

CasNode* CasEvalEliminate(CasNode* node) {
  if (node == nullptr || node->opcode != kOpEliminate || node->count != 3) CasRaiseError(kCasErrInternal);
  // Tested ahead of the general operand check, so a third operand that is no equation gives 43
  // whatever the other operands hold.
  if (!IsEquation(CasThirdOperand(node))) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckOperands(&node)) return node;
  const CasNode* first = node->u.links.first;
  if (first->opcode == kOpList && first->count == 0) return CasReplaceByError(node, kCasErrArgumentType);
  std::vector<CasNode*> parts = cas::TakeOperandsAndFree(node);
  CasNode* result = nullptr;
  if (parts[0]->opcode == kOpList) {
    std::vector<CasNode*> relations = cas::TakeOperandsAndFree(parts[0]);
    std::vector<CasNode*> results;
    // Relations are treated independently: an error from one takes that relation's place in the
    // results, and the others are still worked out.
    for (CasNode* relation : relations) results.push_back(EliminateIn(relation, parts[1], parts[2]));
    result = CasNewNodeOver(kOpList, results);
  } else {
    result = EliminateIn(parts[0], parts[1], parts[2]);
  }
  CasFreeTree(parts[1]);
  CasFreeTree(parts[2]);
  return result;
}

CasNode* CasEvalInvert(CasNode* node) {
  if (node == nullptr || node->opcode != kOpInvert || node->count != 3) CasRaiseError(kCasErrInternal);
  if (CasCheckOperands(&node)) return node;
  const CasNode* e = node->u.links.first;
  if (e->opcode == kOpMatrix || (e->opcode == kOpList && e->count == 0) || !IsName(CasSecondOperand(node)) ||
      !IsName(CasThirdOperand(node)))
    return CasReplaceByError(node, kCasErrArgumentType);
  std::vector<CasNode*> parts = cas::TakeOperandsAndFree(node);
  // The placeholder is final, so that nothing evaluates it on the way.
  CasNode* placeholder = CasNewNameLeaf("1");
  placeholder->flags |= kCasFlagFinal;
  CasNode* result = parts[0];
  CasReplaceSubtree(&result, parts[1], placeholder);
  CasReplaceSubtree(&result, parts[2], parts[1]);
  CasReplaceSubtree(&result, placeholder, parts[2]);
  CasFreeTree(placeholder);
  CasFreeTree(parts[1]);
  CasFreeTree(parts[2]);
  // Assistant mode returns the exchanged tree as it stands.
  if (!CasIsAssistMode()) result = CasReevaluateMarked(result);
  return result;
}
