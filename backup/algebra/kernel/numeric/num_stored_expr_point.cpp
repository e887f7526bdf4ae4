// Stored expressions evaluated point by point for the numeric back ends.

#include "backup/algebra/kernel/numeric/num_stored_expr_point.h"

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"

NumStoredExprPoint::NumStoredExprPoint(const std::uint8_t* stored, const char* variable) {
  if (stored == nullptr || variable == nullptr) {
    setupCode_ = kCasErrSyntax;
    return;
  }
  if (std::strlen(variable) == 0 || std::strlen(variable) > sizeof(CasName)) {
    setupCode_ = kCasErrNameTooLong;
    return;
  }
  setupCode_ = cas::RunGuarded([&] {
    // Reading checks the records, so a malformed expression is refused now
    // rather than at every point.
    const std::uint16_t size = CasReadStoredExprSize(stored);
    CasFreeTree(CasReadStoredExpr(stored, size));
    expression_.assign(stored, stored + size);

    CasNode* name = CasNewNameLeaf(variable);
    const std::uint16_t nameSize = CasStoredExprSize(name);
    variable_.assign(nameSize, 0);
    CasWriteStoredExpr(&name, variable_.data(), nameSize);
    CasFreeTree(name);
  });
}

CasErrorCode NumStoredExprPoint::Evaluate(const BcdComplex& x, BcdComplex& value) {
  if (setupCode_ != kCasOk) {
    BcdMakeError(setupCode_, value.re);
    return setupCode_;
  }
  value = x;
  const CasErrorCode code = CasEvalAtComplex(expression_.data(), variable_.data(), &value);
  if (code != kCasOk) return code;
  // A code raised during the evaluation arrives only as the error value.
  if (BcdKindOf(value.re) == BcdKind::Error) return BcdErrorCode(value.re);
  return kCasOk;
}
