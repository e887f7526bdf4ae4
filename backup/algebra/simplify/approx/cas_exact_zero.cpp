#include "backup/algebra/simplify/approx/cas_exact_zero.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/cas_simplify_start.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace exactzero {
namespace {

bool IsExactZero(const CasNode* x) { return x != nullptr && x->opcode == kOpInteger && CasIsZero(x) != 0; }

// Clears the switch however the test ends.
class ActiveScope {
 public:
  ActiveScope() { cas::TheSimplifyState().exactZeroActive = true; }
  ~ActiveScope() { cas::TheSimplifyState().exactZeroActive = false; }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;
};

}  // namespace
}  // namespace exactzero

bool CasDifferenceIsExactlyZero(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return false;
  if (CasTreesEqual(a, b)) return true;
  if (cas::TheSimplifyState().exactZeroActive) return false;
  exactzero::ActiveScope active;
  bool zero = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* d = CasExpand(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
    if (!exactzero::IsExactZero(d)) d = CasSimplify(d);
    zero = exactzero::IsExactZero(d);
    CasFreeTree(d);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return zero;
}
