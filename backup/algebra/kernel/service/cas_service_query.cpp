// Questions the applications ask of a stored expression: does its value
// depend on a name, and how long is the list it evaluates to.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"

namespace {

using cas::service::NameFromText;
using cas::service::ReadStored;

// Algebra mode for the duration of an evaluation, whatever ends it.
class AlgebraModeScope {
 public:
  // Only a mode that was on is switched off, and only then does the destructor switch it on again,
  // so nesting these scopes is harmless.
  AlgebraModeScope() : wasAssist_(CasIsAssistMode() != 0) {
    if (wasAssist_) CasSetAssistMode(0);
  }
  ~AlgebraModeScope() {
    if (wasAssist_) CasSetAssistMode(1);
  }
  AlgebraModeScope(const AlgebraModeScope&) = delete;
  AlgebraModeScope& operator=(const AlgebraModeScope&) = delete;

 private:
  bool wasAssist_;
};

class ApproxArithOnScope {
 public:
  // The destructor clears the switch on every way out of the block, including the early return
  // when the name is refused.
  ApproxArithOnScope() { CasSetApproxArith(); }
  ~ApproxArithOnScope() { CasClearApproxArith(); }
  ApproxArithOnScope(const ApproxArithOnScope&) = delete;
  ApproxArithOnScope& operator=(const ApproxArithOnScope&) = delete;
};

// Evaluates the expression with the name protected and counts the top-level elements: {1,2,3}
// gives 3, and a result that is not a list gives 0. Early returns leave their nodes in the pool
// for CasResultListLength to clear away.
CasErrorCode ListLengthWork(const std::uint8_t* stored, const char* nameText, int* count) {
  CasNode* name = NameFromText(nameText);
  if (CasCheckReservedName(nameText) != nullptr) return kCasErrReservedName;
  CasNode* tree = ReadStored(stored);
  if (cas::service::HasFactorisation(tree)) return kCasErrSyntax;
  {
    ApproxArithOnScope approximate;
    // A non-null return means the name was refused. Protection has to be in place before
    // CasEvaluate and outlasts this function; CasResultListLength lifts it.
    if (CasNode* refusal = CasProtectName(name); refusal != nullptr) return kCasErrReservedName;
    tree = CasEvaluate(tree);
  }
  if (CasHasNestedList(tree) != 0) return kCasErrArgument;
  tree = cas::service::RealModeCheck(tree);
  CasErrorCode code = kCasOk;
  tree = CasNormalizeResult(tree, &code);
  // Codes that are not failures are ignored, and the length is still reported.
  if ((code != kCasOk && cas::IsFailureCode(code))) return code;
  *count = tree->opcode == kOpList ? tree->count : 0;
  CasFreeTree(tree);
  CasFreeTree(name);
  return kCasOk;
}

}  // namespace

// Looks for the name in the evaluated tree, so a name that evaluation removes does not count. A
// null argument or a raise also gives 0, which makes 0 mean "not shown to depend".
int CasExprDependsOn(const std::uint8_t* stored, const char* name) {
  if (stored == nullptr || name == nullptr) return 0;
  int depends = 0;
  const CasErrorCode raised = cas::RunGuarded([&] {
    CasNode* needle = NameFromText(name);
    CasNode* tree = ReadStored(stored);
    {
      AlgebraModeScope algebra;
      tree = CasEvaluate(tree);
    }
    depends = CasTreeContains(needle, tree) != 0 ? 1 : 0;
    CasFreeTree(tree);
    CasFreeTree(needle);
  });
  // A raise can cut evaluation short, so names it left protected are released here.
  if (raised != kCasOk) {
    CasClearProtectedNames();
    return 0;
  }
  return depends;
}

// *count is zeroed before the work and again on failure, so it never carries a stale length once
// the pointers have passed the null test.
CasErrorCode CasResultListLength(const std::uint8_t* stored, const char* name, int* count) {
  if (stored == nullptr || name == nullptr || count == nullptr) return kCasErrMemory;
  *count = 0;
  CasErrorCode code = kCasOk;
  const CasErrorCode raised = cas::RunGuarded([&] { code = ListLengthWork(stored, name, count); });
  // Runs whether or not the work raised, because ListLengthWork does not lift the protection
  // itself.
  CasClearProtectedNames();
  if (raised != kCasOk) code = raised;
  if (code != kCasOk) {
    *count = 0;
    CasResetPool();
  }
  return code;
}
