// The numeric fallback of fMin and fMax: the expression handed to the
// numeric extremum search as a stored expression.

#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/shared/cas_numeric_bounds.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

CasNode* NumericOnlyExpression(const CasNode* expression) {
  CasNode* list = CasNewNode(kOpList, 0);
  return CasAppendOperand(list, CasCopyTree(expression));
}

}  // namespace

CasNode* CasExtremumNumeric(const CasNode* expression, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                            int digits, int isMin) {
  const bool otherNames = CasHoldsOtherNames(expression, variable);
  BcdReal lower{};
  BcdReal upper{};
  if (otherNames || !CasNumericBound(lo, &lower) || !CasNumericBound(hi, &upper)) return NumericOnlyExpression(expression);
  CasNode* precision = CasApproximate(CasNewIntegerFromInt(digits));
  const BcdReal places = precision->u.real;
  CasFreeTree(precision);

  BcdReal x{};
  BcdReal value{};
  const int status = CasRunOnStoredExpr(expression, variable, [&](NumStoredExprPoint& point) {
    return NumFindExtremum(isMin != 0 ? 0 : 1, point, lower, upper, places, 1, CasComplexAllowed() != 0 ? 2 : 1, x,
                           value);
  });
  if (BcdKindOf(x) == BcdKind::Error) return CasNewErrorNode(static_cast<CasErrorCode>(BcdErrorCode(x)));
  CasFreeTree(CasProtectName(variable));
  switch (status) {
    case 0: {
      // A search that ends on a point where the value is undefined has found no
      // extremum; it is not reported as one.
      if (BcdKindOf(value) == BcdKind::Undefined) return NumericOnlyExpression(expression);
      CasErrorCode code = kCasOk;
      CasNode* where = CasNodeFromBcd(x, &code);
      if (where == nullptr) return CasNewErrorNode(code);
      CasNode* best = CasNodeFromBcd(value, &code);
      if (best == nullptr) {
        CasFreeTree(where);
        return CasNewErrorNode(code);
      }
      CasNode* list = CasNewNode(kOpList, 0);
      CasAppendOperand(list, CasNewBinary(kOpEqual, CasExtremumValueName(isMin), best));
      return CasAppendOperand(list, CasNewBinary(kOpEqual, CasCopyTree(variable), where));
    }
    case 1: return CasNewErrorNode(kCasErrBreak);
    case 3: case 14: case 18: case 27: case 29: return NumericOnlyExpression(expression);
    case 17: return CasNewErrorNode(kCasErrNonReal);
    default: return CasNewErrorNode(static_cast<CasErrorCode>(status));
  }
}
