/*
 * Factors a polynomial with integer coefficients and solves its linear and quadratic factors by
 * formula in extended precision, handing back higher factors as plain coefficient rows.
 * CasRootsOfLowFactors turns the tree into a coefficient list, has ByDegree check it before
 * factoring, and lets Collect sort the factors by degree. One factor that cannot be read or solved
 * gives up the whole result. The work runs under a guard, so engine errors end as an empty result,
 * except for a break, which is raised again.
 */
#include "backup/algebra/functions/matrix/cas_eigen_exact_factors.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace eigen_exact_factors {

using Complex = std::complex<long double>;

// The coefficients of a coefficient list (kept) by degree, absent ones
// null; empty when a term is no integer power with an integer coefficient.
std::vector<const CasNode*> ByDegree(const CasNode* list) {
  // The pointers borrow from the list and must not outlive it. Terms are pairs of exponent and
  // coefficient: (2, 3), (0, -1) for 3x² - 1 gives -1, null, 3.
  std::vector<const CasNode*> out;
  if (list == nullptr || list->opcode != kOpList) return out;
  for (const CasNode* term : cas::OperandsOf(list)) {
    if (term->opcode != kOpList || term->count != 2) return {};
    const std::optional<long double> exponent = cas::CasIntegerLeafValue(term->u.links.first);
    const CasNode* coefficient = CasSecondOperand(term);
    // The limit on the exponent also bounds the resize below.
    if (!exponent || *exponent < 0 || *exponent > 64 || coefficient->opcode != kOpInteger) return {};
    const auto k = static_cast<std::size_t>(*exponent);
    if (out.size() <= k) out.resize(k + 1, nullptr);
    out[k] = coefficient;
  }
  return out;
}

// Hands out a fresh node each time, so the products built from it never share nodes with the
// borrowed list.
CasNode* CopyOrZero(const CasNode* c) { return c != nullptr ? CasCopyTree(c) : CasNewZero(); }

// An integer too large for a long double comes back as NaN, which the callers' finiteness checks
// turn into a refusal.
long double ValueOrZero(const CasNode* c) {
  if (c == nullptr) return 0;
  const std::optional<long double> value = cas::CasIntegerLeafValue(c);
  return value ? *value : std::nanl("");
}

// a·x² + b·x + c: b² - 4ac in exact integers, then the formula that
// subtracts no two near numbers.
std::optional<std::pair<Complex, Complex>> QuadraticRoots(const std::vector<const CasNode*>& c) {
  // Rounded products would lose digits where b² and 4ac nearly agree, so the subtraction is done
  // on trees and only its result is converted.
  CasNode* square = CasMakeProduct(CopyOrZero(c[1]), CopyOrZero(c[1]));
  CasNode* product = CasMakeProduct(CasNewIntegerFromInt(4), CasMakeProduct(CopyOrZero(c[2]), CopyOrZero(c[0])));
  CasNode* discriminant = CasExpand(CasMakeDifference(square, product));
  const std::optional<long double> d = cas::CasIntegerLeafValue(discriminant);
  CasFreeTree(discriminant);
  const long double a = ValueOrZero(c[2]);
  const long double b = ValueOrZero(c[1]);
  const long double k = ValueOrZero(c[0]);
  if (!d || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(k) || a == 0) return std::nullopt;
  if (*d >= 0) {
    // q adds two terms of equal sign. For x² - 5x + 6, d = 1 and q = 3, so the roots are 3/1 and
    // 6/3 = 2.
    const long double q = -(b + std::copysign(std::sqrt(*d), b)) / 2;
    // q is zero only where b and d both are, as for x² alone; k / q would then be 0/0.
    if (q == 0) return std::nullopt;
    return std::pair{Complex(q / a), Complex(k / q)};
  }
  // The absolute value of a puts the root with positive imaginary part first: x² + 2x + 5 has d =
  // -16 and gives -1 + 2i, then -1 - 2i.
  const long double re = -b / (2 * a);
  const long double im = std::sqrt(-*d) / (2 * std::fabs(a));
  return std::pair{Complex(re, im), Complex(re, -im)};
}

// On false, out may already hold roots of earlier factors, so the caller must discard it.
bool Collect(CasNode* factors, CasLowFactorRoots& out) {
  for (const CasNode* factor : cas::OperandsOf(factors)) {
    const std::vector<const CasNode*> c = ByDegree(factor);
    if (c.empty()) return false;
    const std::size_t degree = c.size() - 1;
    // A constant factor has no roots.
    if (degree == 0) continue;
    if (c[degree] == nullptr) return false;
    if (degree == 1) {
      const long double a = ValueOrZero(c[1]);
      const long double b = ValueOrZero(c[0]);
      if (!std::isfinite(a) || !std::isfinite(b) || a == 0) return false;
      out.roots.emplace_back(-b / a);
    } else if (degree == 2) {
      const std::optional<std::pair<Complex, Complex>> pair = QuadraticRoots(c);
      if (!pair) return false;
      out.roots.push_back(pair->first);
      out.roots.push_back(pair->second);
    } else {
      // Stored from the highest power down with absent powers as 0: x³ - 2 becomes 1, 0, 0, -2.
      std::vector<long double> dense(degree + 1, 0.0L);
      for (std::size_t k = 0; k <= degree; ++k) dense[degree - k] = ValueOrZero(c[k]);
      for (const long double v : dense)
        if (!std::isfinite(v)) return false;
      out.others.push_back(std::move(dense));
    }
  }
  return true;
}

}  // namespace eigen_exact_factors

std::optional<CasLowFactorRoots> CasRootsOfLowFactors(const CasNode* polynomial, const CasNode* x) {
  using namespace eigen_exact_factors;
  std::optional<CasLowFactorRoots> out;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* list = CasToCoefficientList(CasCopyTree(polynomial), x);
    // The factoring takes integer coefficients only.
    if (ByDegree(list).empty()) {
      CasFreeTree(list);
      return;
    }
    CasNode* factors = CasFactorUnivariateList(list, 1);
    // Filled locally and moved out only when every factor was read, so a partial set of roots is
    // not returned.
    CasLowFactorRoots found;
    if (Collect(factors, found)) out = std::move(found);
    CasFreeTree(factors);
  });
  // A break has to stop the surrounding computation too; other error codes only mean that this
  // route gives no roots.
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) return std::nullopt;
  return out;
}
