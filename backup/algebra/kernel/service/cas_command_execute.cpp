// CasExecuteCommand: one command of an "apply" evaluated and brought into
// display form.

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/calculus/sums/cas_decimal_closed_form.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/editing/cas_str_to_exp.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

CasNode* CasExecuteCommand(CasNode* tree) {
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
  cas::RefuseNestedDecompositions(tree);

  // Kept from the typed tree, since the steps below replace it.
  const std::uint8_t top = tree->opcode;
  const bool standardAtStart = CasGetDecimalMode() == 0;
  bool approximationDone = false;
  int decimal = 0;
  // A conversion to a fraction at the top wins over Decimal mode, an eigen command and a nested
  // approx. In Decimal mode the second branch is taken even when an approx is present, so
  // approximationDone stays false and the result is still approximated below.
  if (top == kOpToFrac) {
    decimal = 0;
  } else if (CasGetDecimalMode() == 1 || cas::HasEigenCommand(tree)) {
    decimal = 1;
  } else if (CasTreeHasOpcode(tree, kOpApprox)) {
    decimal = 1;
    approximationDone = true;
  }
  // Must be set before PrepareForEvaluation, whose handling of reals and of degree angles reads
  // this flag.
  CasSetDecimalCommand(decimal);

  const bool assist = CasIsAssistMode() != 0;
  if (!assist) {
    // A collect keeps the full display setting it came with, which CasExecuteApply has cleared.
    if (top == kOpCollect)
      tree->opcode = kOpCollectDisplay;
    else
      CasSetFullDisplay(1);
  }
  // Collected before preparation takes over the tree, for use on the evaluated result.
  const std::vector<CasName> signBoundNames = CasSignBoundNames(tree);
  tree = cas::PrepareForEvaluation(tree);

  // A recursion too deep for the machine stack raises 157 from the
  // evaluator's stack guard instead of crashing; it ends the command.
  if (assist) {
    if (CasTreeHasOpcodePair(tree, kOpDiff, kOpIntegral)) {
      // Null means no rewriting took place, and the tree is evaluated as it stands.
      if (CasNode* rewritten = CasDiffOfIntegral(tree)) tree = rewritten;
    }
    tree = CasEvalNoSimplify(tree);
  } else {
    tree = CasEvaluate(tree);
  }

  if (!signBoundNames.empty()) tree = CasKeepSpoiledNumbersExact(tree, signBoundNames);
  // Reads the flag again instead of the local value, so a change made during evaluation counts.
  if (!approximationDone && CasDecimalCommand() == 1) tree = CasApproximateResult(tree);
  // A command that started in Standard mode leaves that mode in force after an approximate run.
  if (standardAtStart && CasDecimalCommand() == 1) CasSetDecimalMode(0);

  if (CasHasNestedList(tree) || (assist && CasMixesListAndMatrix(tree))) CasRaiseError(kCasErrArgumentType);
  // Returned as an error node, not raised, so the other applies of the line can still run.
  if (!CasComplexAllowed() && CasContainsNonReal(tree)) return CasReplaceByError(tree, kCasErrNonReal);
  // Counterpart of the degree pass in PrepareForEvaluation; it comes before the display form is
  // built, so the shown result is in degrees again.
  if (CasGetAngleMode() == 0) tree = CasUndoDegreeMode(tree);
  return CasDisplayForm(tree, CasFullDisplay());
}
