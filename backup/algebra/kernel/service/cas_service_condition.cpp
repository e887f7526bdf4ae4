// Conditions of the program language evaluated to TRUE or FALSE, and the
// equation of Numeric Solve prepared as its two sides.

#include <cstdlib>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_exponent.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"

namespace {

using cas::service::IsFalse;

// Truth comes in two shapes, a plain true node or an error node carrying kCasErrTrue, and both
// must count.
bool IsTrue(const CasNode* tree) { return tree->opcode == kOpTrue || CasErrorNodeHasCode(tree, kCasErrTrue) != 0; }

// The mode's decimal command for the condition, as Main's line sets it,
// and the caller's setting back afterwards (an error frame included).
class ConditionCommand {
 public:
  explicit ConditionCommand(const CasNode* tree) : was_(CasDecimalCommand()) {
    CasSetDecimalCommand(CasGetDecimalMode() == 1 || CasTreeHasOpcode(tree, kOpApprox) != 0 ? 1 : 0);
  }
  ~ConditionCommand() { CasSetDecimalCommand(was_); }
  ConditionCommand(const ConditionCommand&) = delete;
  ConditionCommand& operator=(const ConditionCommand&) = delete;

 private:
  int was_;
};

// The condition takes Main's road: in Standard mode its typed reals are made
// exact first. Evaluated as they were typed, 42-24*sqrt(3)-0.4307806183467
// folded to a 13-digit noise of the wrong sign, and If took Else (it is
// +2.4E-13).
CasErrorCode ConditionWork(const char* text, std::uint8_t* truth) {
  cas::service::ScratchText scratch(text);
  // The expansion edits its buffer in place, hence the scratch text rather than the caller's const
  // string.
  CasExpandExponentTokens(scratch.text());
  CasNode* tree = cas::service::ParseByMode(scratch.text());
  CasResetCommandState();
  if (cas::service::HasFactorisation(tree)) CasRaiseError(kCasErrSyntax);
  // This has to follow parsing, because an approx inside the condition also turns the command on,
  // and precede preparation and evaluation, which run under it.
  const ConditionCommand command(tree);
  tree = cas::PrepareForEvaluation(tree);
  tree = CasEvaluate(tree);
  if (CasHasNestedList(tree) != 0) CasRaiseError(kCasErrArgumentType);
  tree = cas::service::RealModeCheck(tree);
  CasErrorCode code = kCasOk;
  if (IsTrue(tree)) {
    *truth = 1;
  } else if (IsFalse(tree)) {
    *truth = 0;
  } else {
    // A condition that settles to neither word ends here, and *truth keeps the 2 set by
    // CasEvalCondition.
    code = kCasErrUndefinedCondition;
  }
  CasFreeTree(tree);
  return code;
}

// Heap copies of the stored forms; all or none.
struct HeapStored {
  // The order is left side, right side, variable. Slots not yet filled are null, which free
  // accepts.
  std::uint8_t* blocks[3] = {};
  ~HeapStored() {
    for (std::uint8_t*& block : blocks) std::free(block);
  }
};

// The block comes from malloc rather than the pool, so it does not depend on the pool's lifetime
// and must be released with free.
std::uint8_t* StoreToHeap(const CasNode* tree) {
  const std::uint16_t size = CasStoredExprSize(tree);
  auto* block = static_cast<std::uint8_t*>(std::malloc(size));
  if (block == nullptr) CasRaiseError(kCasErrMemory);
  CasNode* slot = const_cast<CasNode*>(tree);
  // A raise while writing must not leak the block.
  struct Guard {
    std::uint8_t* block;
    ~Guard() { std::free(block); }
  } guard{block};
  CasWriteStoredExpr(&slot, block, size);
  // Disarms the guard once writing has succeeded; from here the block belongs to the caller.
  guard.block = nullptr;
  return block;
}

// Reduces the equation to two sides and stores them with the variable. Early returns leave their
// trees unfreed and the name protected; CasPrepareNumSolve cleans up both.
CasErrorCode NumSolveWork(const char* equation, const char* variableText, HeapStored& out) {
  CasNode* variable = cas::service::NameFromText(variableText);
  CasNode* tree = cas::service::ParseByMode(equation);
  CasResetCommandState();
  if (CasNode* refusal = CasProtectName(variable); refusal != nullptr) return kCasErrReservedName;
  // The degree pass goes in before evaluation and is taken out again after normalising, so the
  // stored sides do not carry it.
  tree = cas::service::DegreePass(tree);
  if (cas::service::HasFactorisation(tree)) return kCasErrSyntax;
  tree = CasEvaluate(tree);
  if (CasHasNestedList(tree) != 0) return kCasErrArgumentType;
  tree = cas::service::RealModeCheck(tree);
  CasErrorCode code = kCasOk;
  tree = CasNormalizeResult(tree, &code);
  if ((code != kCasOk && cas::IsFailureCode(code))) return code;
  tree = cas::service::UndoDegreePass(tree);

  CasNode* one = CasNewOne();
  CasNode* check = CasCopyTree(tree);
  // Puts 1 in for the variable on a copy, so any name still there is another unknown. For x, x+a=3
  // becomes 1+a=3 and is refused because of a, while x^2=2 passes.
  CasSubstitute(&check, variable, one, 0);
  const bool otherNames = CasTreeHasOpcode(check, kOpName) != 0;
  CasFreeTree(check);
  CasFreeTree(one);
  if (otherNames) return kCasErrUndefinedVariable;

  if (tree->opcode == kOpList || tree->opcode == kOpMatrix) return kCasErrSyntax;
  if (CasIsRelation(tree) != 0 && tree->opcode != kOpEqual) return kCasErrSyntax;
  CasNode* zero = nullptr;
  const CasNode* left = tree;
  const CasNode* right = nullptr;
  if (tree->opcode == kOpEqual) {
    if (tree->count != 2) return kCasErrSyntax;
    left = tree->u.links.first;
    right = tree->u.links.cells->operand;
  } else {
    // An expression without an equals sign is solved against zero: x^2-2 gives the sides x^2-2 and
    // 0.
    zero = CasNewZero();
    right = zero;
  }
  out.blocks[0] = StoreToHeap(left);
  // If this or the next store raises, the blocks already made are freed by the HeapStored that the
  // caller holds outside the guarded call.
  out.blocks[1] = StoreToHeap(right);
  out.blocks[2] = StoreToHeap(variable);
  // left and right point into these trees, so they can be freed only after all three stores.
  CasFreeTree(zero);
  CasFreeTree(tree);
  CasFreeTree(variable);
  return kCasOk;
}

}  // namespace

CasErrorCode CasEvalCondition(const char* text, std::uint8_t* truth) {
  std::uint8_t ignored = 0;
  // A null truth is allowed; the caller then learns only the error code.
  if (truth == nullptr) truth = &ignored;
  *truth = 2;
  if (text == nullptr) return kCasErrMemory;
  CasErrorCode code = kCasOk;
  const CasErrorCode raised = cas::RunGuarded([&] { code = ConditionWork(text, truth); });
  if (raised != kCasOk) code = raised;
  // *truth is 0 or 1 only together with kCasOk; every failure reads 2.
  if (code != kCasOk) *truth = 2;
  return code;
}

// Returns 1 with three malloc blocks that the caller must free, or kCasEvalError with the reason
// in *error and every supplied output null.
int CasPrepareNumSolve(const char* equation, const char* variable, std::uint8_t** left, std::uint8_t** right,
                       std::uint8_t** name, std::int16_t* error) {
  std::int16_t ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = kCasOk;
  for (std::uint8_t** out : {left, right, name}) {
    if (out != nullptr) *out = nullptr;
  }
  if (left == nullptr || right == nullptr || name == nullptr) {
    *error = kCasErrMemory;
    return kCasEvalError;
  }
  if (equation == nullptr) {
    *error = kCasErrSyntax;
    return kCasEvalError;
  }
  HeapStored out;
  CasErrorCode code = kCasOk;
  // The variable is not checked for null beforehand: NameFromText raises for it, and the guard
  // turns that into a returned code.
  const CasErrorCode raised = cas::RunGuarded([&] { code = NumSolveWork(equation, variable, out); });
  if (raised != kCasOk) code = raised;
  // Runs on success and failure alike, since the work can leave by a raise or an early return
  // after protecting the name.
  CasSetDecimalCommand(0);
  CasClearProtectedNames();
  if (code != kCasOk) {
    // Reclaims the trees abandoned by a failed run; the heap blocks are released separately by the
    // destructor of out.
    CasResetPool();
    *error = static_cast<std::int16_t>(code);
    return kCasEvalError;
  }
  *left = out.blocks[0];
  *right = out.blocks[1];
  *name = out.blocks[2];
  // Ownership has passed to the caller, so the slots are emptied to keep the destructor from
  // freeing the blocks.
  out.blocks[0] = out.blocks[1] = out.blocks[2] = nullptr;
  return 1;
}
