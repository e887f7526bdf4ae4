#include "backup/algebra/kernel/eval/cas_approx_named_form.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"

namespace cas {

ApproxNamedForm::ApproxNamedForm(const CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpApprox || tree->count != 1 || CasDecimalCommand() == 0 ||
      CasIsAssistMode() != 0 || CasTreeHasOpcode(tree->u.links.first, kOpName) == 0)
    return;
  // What works a value out by steps of its own is left as it is: taken
  // exactly it may cost far more than its decimal value.
  for (const std::uint8_t opcode : {kOpDiff, kOpIntegral, kOpSumSign, kOpProductSign, kOpSeq, kOpWith})
    if (CasTreeHasOpcode(tree->u.links.first, opcode) != 0) return;
  CasNode* exact = nullptr;
  const CasErrorCode code = RunGuarded([&] {
    ModeScope exactly;
    exactly.DecimalCommand(0);
    exact = CasEvaluate(CasCopyTree(tree->u.links.first));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk) exact_ = exact;
}

ApproxNamedForm::~ApproxNamedForm() { CasFreeTree(exact_); }

CasNode* ApproxNamedForm::Settle(CasNode* value) const {
  return exact_ == nullptr ? value : CasKeepSureDigitsOf(exact_, value);
}

}  // namespace cas
