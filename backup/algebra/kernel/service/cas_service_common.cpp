// Helpers shared by the service entry points.

#include <cstring>

#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"

namespace cas::service {

// A null form raises instead of returning null, so callers use the result without a check.
CasNode* ReadStored(const std::uint8_t* stored) {
  if (stored == nullptr) CasRaiseError(kCasErrInternal);
  return CasReadStoredExpr(stored, CasReadStoredExprSize(stored));
}

std::uint8_t* WriteStoredToPool(const CasNode* tree) {
  const std::uint16_t size = CasStoredExprSize(tree);
  auto* block = static_cast<std::uint8_t*>(CasAlloc(size));
  CasNode* slot = const_cast<CasNode*>(tree);
  CasWriteStoredExpr(&slot, block, size);
  return block;
}

CasNode* NameFromText(const char* text) {
  // A name may fill sizeof(CasName) exactly, since the terminator is not counted. Null and empty
  // text raise the same error as text that is too long.
  if (text == nullptr || text[0] == '\0' || std::strlen(text) > sizeof(CasName)) CasRaiseError(kCasErrNameTooLong);
  return CasNewNameLeaf(text);
}

// The status is compared with the characters '2', '4' and '5', so a numeric 2 falls through to
// kCasErrMemory.
CasErrorCode StoreRefusal(int status) {
  if (status == '2' || status == '4' || status == '5') return kCasErrLocked;
  return kCasErrMemory;
}

CasErrorCode RaiseAgainIfNested(CasErrorCode code) {
  // Inside another error frame the code is raised on to that frame; at depth 0 it is returned.
  if (code != kCasOk && CasErrorDepth() > 0) CasRaiseError(code);
  return code;
}

CasNode* DegreePass(CasNode* tree) { return CasGetAngleMode() == 0 ? CasApplyDegreeMode(tree) : tree; }

CasNode* UndoDegreePass(CasNode* tree) { return CasGetAngleMode() == 0 ? CasUndoDegreeMode(tree) : tree; }

bool HasFactorisation(const CasNode* tree) { return CasTreeHasOpcodePair(tree, kOpLU, kOpQR) != 0; }

// Only the scope that switched the command on switches it off, so a nested scope leaves the outer
// one's setting alone.
DecimalCommandScope::DecimalCommandScope() : wasOn_(CasDecimalCommand() != 0) {
  if (!wasOn_) CasSetDecimalCommand(1);
}

DecimalCommandScope::~DecimalCommandScope() {
  if (!wasOn_) CasSetDecimalCommand(0);
}

}  // namespace cas::service
