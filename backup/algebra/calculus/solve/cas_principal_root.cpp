/*
 * Filters root candidates by their decimal argument and measures the stored size of a candidate
 * list. Both checks only read their trees, working on copies where a value must be approximated.
 */
#include "backup/algebra/calculus/solve/cas_principal_root.h"

#include <cmath>
#include <numbers>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

// Arguments this close to the edge pi/q are left to the substitution test.
constexpr double kEdgeMargin = 1e-9;

bool RealOf(const CasNode* node, double* value) {
  if (node == nullptr || node->opcode != kOpReal) return false;
  *value = BcdToDouble(node->u.real);
  return std::isfinite(*value);
}

// The decimal value of v as re + im i; false when it is no number.
bool ComplexValue(const CasNode* v, double* re, double* im) {
  CasNode* approx = CasApproximate(CasCopyTree(v));
  bool ok = false;
  if (approx->opcode == kOpReal) {
    *im = 0;
    ok = RealOf(approx, re);
  } else if (approx->opcode == kOpComplex && approx->count == 2) {
    ok = RealOf(approx->u.links.first, re) && RealOf(approx->u.links.cells->operand, im);
  }
  CasFreeTree(approx);
  return ok;
}

}  // namespace

bool CasMayBePrincipalRoot(const CasNode* t, const CasNode* q) {
  double re = 0;
  double im = 0;
  double order = 0;
  double unused = 0;
  // Without a usable number for t or q, or with q below 1, nothing is ruled out.
  if (!ComplexValue(t, &re, &im) || !ComplexValue(q, &order, &unused) || order < 1) return true;
  if (re == 0 && im == 0) return true;
  const double edge = std::numbers::pi / order;
  const double arg = std::atan2(im, re);
  if (std::fabs(std::fabs(arg) - edge) <= kEdgeMargin * edge) return true;
  // For q = 2 the edge is pi/2: t = 3 has argument 0 and passes, while t = -3 has argument pi and
  // is rejected.
  return arg > -edge && arg <= edge;
}

bool CasCandidatesOutgrowResult(const std::vector<CasNode*>& candidates) {
  std::uint32_t bytes = 0;
  const CasErrorCode code = cas::RunGuarded([&] {
    for (const CasNode* c : candidates) bytes += CasStoredExprSize(c);
  });
  // Running out of memory while measuring counts as too large; other errors are raised again.
  if (code == kCasErrMemory) return true;
  if (code != kCasOk) CasRaiseError(code);
  return bytes > kCasCommandStoredBytes;
}
