// The numeric path of a definite integral: the integrand and its variable
// handed to the numeric integration back end as stored expressions.

#include <cmath>
#include <optional>

#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_numeric_bounds.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numeric/num_integrate.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

// The five operands are the integrand, its variable, the lower and upper bound and the tolerance.
// Where the numeric path does not apply, the same node comes back unchanged; the other returns
// free it and give a value or an error node. f and x point into node, so neither may be used once
// it is freed.
CasNode* CasIntegrateNumeric(CasNode* node, bool strict) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 5) CasRaiseError(kCasErrInternal);
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  if (x->opcode != kOpName) return node;
  // A further name in the integrand has no number to stand for it, so such an integral is handed
  // back as it is.
  const bool otherNames = CasHoldsOtherNames(f, x);
  if (otherNames || CasContainsNonReal(CasThirdOperand(node)) != 0 || CasContainsNonReal(CasFourthOperand(node)) != 0)
    return node;
  BcdReal lower{};
  BcdReal upper{};
  BcdReal tolerance{};
  if (!CasNumericBound(CasThirdOperand(node), &lower) || !CasNumericBound(CasFourthOperand(node), &upper)) return node;
  // Approximates a copy, so that node is still intact if the tolerance turns out not to be a real
  // number.
  CasNode* tol = CasApproximate(CasCopyTree(CasFifthOperand(node)));
  const bool tolOk = tol->opcode == kOpReal;
  if (tolOk) tolerance = tol->u.real;
  CasFreeTree(tol);
  if (!tolOk) return node;

  // The waves' shared period, as radians and as degrees: the back end
  // keeps the one with which f is seen to repeat.
  double periods[2] = {0, 0};
  // Both entries stay 0 when no common period is found. A period of 2 pi is also offered as 360.
  if (const std::optional<double> period = cas::extrema::CommonPeriod(f, x)) {
    periods[0] = *period;
    periods[1] = *period * 180 / M_PI;
  }
  BcdComplex out{};
  const int status = CasRunOnStoredExpr(f, x, [&](NumStoredExprPoint& point) {
    return NumIntegrateOverPeriods(point, lower, upper, tolerance, periods, 2, 1, CasComplexAllowed() != 0 ? 2 : 1,
                                   out, strict);
  });
  // Has to come before the frees below, because x belongs to node.
  CasProtectName(x);
  // An error stored in the result takes precedence over the status.
  if (BcdKindOf(out.re) == BcdKind::Error) {
    const CasErrorCode code = static_cast<CasErrorCode>(BcdErrorCode(out.re));
    CasFreeTree(node);
    return CasNewErrorNode(code);
  }
  switch (status) {
    case 0: {
      CasErrorCode code = kCasOk;
      CasNode* re = CasNodeFromBcd(out.re, &code);
      if (re == nullptr) {
        CasFreeTree(node);
        return CasNewErrorNode(code);
      }
      // The imaginary part is joined only to a plain real number; if it cannot be converted, the
      // real part is returned alone.
      if (re->opcode == kOpReal) {
        CasNode* im = CasNodeFromBcd(out.im, &code);
        if (im != nullptr) re = CasEvaluate(CasNewBinary(kOpComplex, re, im));
      }
      CasFreeTree(node);
      return re;
    }
    // These statuses keep the integral unevaluated instead of turning it into an error.
    case 3: case 18: case 27: case 29: return node;
    case 1: CasFreeTree(node); return CasNewErrorNode(kCasErrBreak);
    case 14: CasFreeTree(node); return CasNewErrorNode(kCasErrUndefined);
    // A status not listed above is itself used as the error code.
    default: CasFreeTree(node); return CasNewErrorNode(static_cast<CasErrorCode>(status));
  }
}
