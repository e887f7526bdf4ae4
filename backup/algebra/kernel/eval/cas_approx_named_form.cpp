#include "backup/algebra/kernel/eval/cas_approx_named_form.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"

namespace approx_named_form {
namespace {

// Each name in *slot becomes its stored expression, as stored: evaluated,
// a degree form would hold its angles as radian measures, and the bounds
// read them in the command's unit. False where a name has none.
bool PutInStored(CasNode** slot) {
  CasNode* tree = *slot;
  if (tree == nullptr) return true;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpName) {
    CasNode* value = nullptr;
    CasErrorCode code = kCasOk;
    int local = 0;
    if (!CasReadStoredName(tree, &value, &code, &local) || value == nullptr) return false;
    CasFreeTree(tree);
    *slot = value;
    return true;
  }
  if (CasIsLeaf(tree)) return true;
  if (!PutInStored(&tree->u.links.first)) return false;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!PutInStored(&cell->operand)) return false;
  CasUpdateConstFlag(tree);
  return true;
}

}  // namespace
}  // namespace approx_named_form

namespace cas {

ApproxNamedForm::ApproxNamedForm(const CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpApprox || tree->count != 1 || CasDecimalCommand() == 0 ||
      CasIsAssistMode() != 0 || CasTreeHasOpcode(tree->u.links.first, kOpName) == 0)
    return;
  // What works a value out by steps of its own is left as it is.
  for (const std::uint8_t opcode : {kOpDiff, kOpIntegral, kOpSumSign, kOpProductSign, kOpSeq, kOpWith})
    if (CasTreeHasOpcode(tree->u.links.first, opcode) != 0) return;
  // A multiple of pi is left to the wide pi its route takes: the bounds on
  // cos(500000 pi) in degrees stray in the 9th digit.
  CasNode* exact = CasCopyTree(tree->u.links.first);
  if (approx_named_form::PutInStored(&exact) && CasTreeHasOpcode(exact, kOpPi) == 0)
    exact_ = exact;
  else
    CasFreeTree(exact);
}

ApproxNamedForm::~ApproxNamedForm() { CasFreeTree(exact_); }

CasNode* ApproxNamedForm::Settle(CasNode* value) const {
  return exact_ == nullptr ? value : CasKeepSureDigitsOf(exact_, value);
}

}  // namespace cas
