/*
 * Re-expands a polynomial around a given centre in exact rational arithmetic and rounds to long
 * double only at the end. CasShiftPolynomial collects the coefficients by degree, turns the centre
 * into a rational, then sums binomial terms from the leading coefficient down. The tree work runs
 * inside RunGuarded, whose code decides between a result, an empty return and a raised break.
 * CasRationalLeafValue does the final rounding and can be called on its own.
 */
#include "backup/algebra/functions/matrix/cas_eigen_shifted_poly.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace eigen_shifted_poly {

bool IsRational(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

// The coefficient trees by degree (copies, absent ones 0); empty when a
// term is no power of x with a rational coefficient.
std::vector<CasNode*> ExactCoefficients(const CasNode* polynomial, const CasNode* x) {
  CasNode* list = CasToCoefficientList(CasCopyTree(polynomial), x);
  std::vector<CasNode*> out;
  bool ok = list != nullptr && list->opcode == kOpList;
  // When the conversion gave no list, the loop runs over an empty vector, so a null list is never
  // read.
  for (const CasNode* term : ok ? cas::OperandsOf(list) : std::vector<const CasNode*>{}) {
    if (term->opcode != kOpList || term->count != 2) {
      ok = false;
      break;
    }
    const std::optional<long double> exponent = cas::CasIntegerLeafValue(term->u.links.first);
    const CasNode* coefficient = CasSecondOperand(term);
    // The bound of 64 limits how far one large exponent can grow the vector; the caller then
    // accepts degrees up to 24.
    if (!exponent || *exponent < 0 || *exponent > 64 || !IsRational(coefficient)) {
      ok = false;
      break;
    }
    // The index is the degree and gaps are filled with zeros: x^3 + 2 gives 2, 0, 0, 1.
    const auto k = static_cast<std::size_t>(*exponent);
    while (out.size() <= k) out.push_back(CasNewZero());
    // The slot already holds a tree, at least the zero just added, which must go before the copy
    // replaces it.
    CasFreeTree(out[k]);
    out[k] = CasCopyTree(coefficient);
  }
  CasFreeTree(list);
  if (!ok) {
    for (CasNode* c : out) CasFreeTree(c);
    out.clear();
  }
  return out;
}

// C(i, k) for the small degrees of a characteristic polynomial.
std::int32_t Binomial(std::size_t i, std::size_t k) {
  std::int64_t value = 1;
  // Each division is exact because the value after step j is C(i-k+j, j): C(5, 2) runs 1, 4, 10.
  // The unsigned i - k needs k <= i.
  for (std::size_t j = 1; j <= k; ++j) value = value * static_cast<std::int64_t>(i - k + j) / static_cast<std::int64_t>(j);
  return static_cast<std::int32_t>(value);
}

}  // namespace eigen_shifted_poly

std::optional<CasShiftedPolynomial> CasShiftPolynomial(const CasNode* polynomial, const CasNode* x, long double centre) {
  using namespace eigen_shifted_poly;
  if (!std::isfinite(centre)) return std::nullopt;
  std::optional<CasShiftedPolynomial> out;
  // out lives outside the guarded block and is set only after every coefficient has passed, so an
  // error midway leaves it empty.
  const CasErrorCode code = cas::RunGuarded([&] {
    std::vector<CasNode*> a = ExactCoefficients(polynomial, x);
    const std::size_t d = a.empty() ? 0 : a.size() - 1;
    // The centre as an exact rational: its 13-digit real read as the
    // decimal fraction it spells.
    BcdReal real;
    BcdFromDouble(static_cast<double>(centre), real);
    CasNode* c = CasRealsToRationals(CasNewRealLeaf(real));
    // This is the value the coefficients really belong to, so it is returned as the centre; a root
    // y of the shifted polynomial stands for used + y.
    const std::optional<long double> used = CasRationalLeafValue(c);
    // Degree 0 covers both constants and a failed extraction. Up to degree 24 the largest
    // binomial, C(24, 12) = 2704156, fits the 32-bit result.
    if (d >= 1 && d <= 24 && used) {
      // q_k = sum over i >= k of C(i, k)·a_i·c^(i-k).
      std::vector<CasNode*> powers{CasNewOne()};
      for (std::size_t i = 1; i <= d; ++i) powers.push_back(CasMakeProduct(CasCopyTree(powers.back()), CasCopyTree(c)));
      CasShiftedPolynomial shifted{*used, {}};
      bool ok = true;
      // Counts from d down to 0 without wrapping the unsigned k. For x^2 - 3x + 2 around 1 the
      // sums are 1, then -3 + 2 = -1, then 2 - 3 + 1 = 0, which is y^2 - y.
      for (std::size_t k = d + 1; k-- > 0 && ok;) {
        CasNode* sum = CasNewZero();
        for (std::size_t i = k; i <= d; ++i)
          sum = CasMakeSum(sum, CasMakeProduct(CasNewIntegerFromInt(Binomial(i, k)),
                                               CasMakeProduct(CasCopyTree(a[i]), CasCopyTree(powers[i - k]))));
        const std::optional<long double> value = IsRational(sum) ? CasRationalLeafValue(sum) : std::nullopt;
        CasFreeTree(sum);
        if (!value || !std::isfinite(*value)) ok = false;
        else shifted.coefficients.push_back(*value);
      }
      for (CasNode* p : powers) CasFreeTree(p);
      // The front entry is the leading coefficient; if it is zero the degree would be wrong, so
      // nothing is returned.
      if (ok && shifted.coefficients.front() != 0) out = std::move(shifted);
    }
    CasFreeTree(c);
    for (CasNode* coefficient : a) CasFreeTree(coefficient);
  });
  // The guard caught the break as well, so it is raised again here, outside the guarded block;
  // other errors end as an empty result.
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) return std::nullopt;
  return out;
}

std::optional<long double> CasRationalLeafValue(const CasNode* x) {
  if (x->opcode == kOpInteger) return cas::CasIntegerLeafValue(x);
  if (x->opcode != kOpFraction || x->count != 2) return std::nullopt;
  const std::optional<long double> num = cas::CasIntegerLeafValue(x->u.links.first);
  const std::optional<long double> den = cas::CasIntegerLeafValue(CasSecondOperand(x));
  // A zero denominator counts as no value, so the division below never sees it.
  if (!num || !den || *den == 0) return std::nullopt;
  return *num / *den;
}
