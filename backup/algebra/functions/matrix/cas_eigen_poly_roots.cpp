#include "backup/algebra/functions/matrix/cas_eigen_poly_roots.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

#include "backup/algebra/functions/matrix/cas_eigenvalues.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"

// A named namespace: the sources of a batch share one translation unit.
namespace eigen_poly_roots {

using Complex = std::complex<long double>;

// A polynomial's degree-d coefficients, the leading one first.
using Coefficients = std::vector<long double>;

// A rounding-level step: the iteration has reached what extended precision
// can tell apart.
constexpr long double kSettled = 1e-18L;
constexpr int kIterationLimit = 500;
// A root whose imaginary part is this small against its size is real: the
// roots are simple, so a real one settles far below it.
constexpr long double kRealFraction = 1e-12L;

bool IsRational(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

std::optional<long double> IntegerValue(const CasNode* leaf) {
  if (leaf->opcode != kOpInteger || leaf->u.integer == nullptr) return std::nullopt;
  const BigInt* big = leaf->u.integer;
  if (BigIsSpecial(big)) return std::nullopt;
  long double value = 0;
  const std::uint8_t* magnitude = BigMagnitude(big);
  for (int i = BigLength(big) - 1; i >= 0; --i) value = value * 256 + magnitude[i];
  if (!std::isfinite(value)) return std::nullopt;
  return BigIsNegative(big) ? -value : value;
}

std::optional<long double> RationalValue(const CasNode* x) {
  if (x->opcode == kOpInteger) return IntegerValue(x);
  if (x->opcode != kOpFraction || x->count != 2) return std::nullopt;
  const std::optional<long double> num = IntegerValue(x->u.links.first);
  const std::optional<long double> den = IntegerValue(CasSecondOperand(x));
  if (!num || !den || *den == 0) return std::nullopt;
  return *num / *den;
}

bool MatrixIsRational(const CasNode* matrix) {
  for (const CasNode* row : cas::OperandsOf(matrix))
    for (const CasNode* element : cas::OperandsOf(row))
      if (!IsRational(element)) return false;
  return true;
}

// The polynomial (taken over) times the denominators of its coefficients,
// until every coefficient is an integer; null when one is no rational.
CasNode* WithIntegerCoefficients(CasNode* polynomial, const CasNode* x, std::uint32_t degree) {
  for (std::uint32_t round = 0; round <= degree + 1; ++round) {
    CasNode* list = CasToCoefficientList(CasCopyTree(polynomial), x);
    CasNode* denominator = nullptr;
    bool rational = true;
    for (const CasNode* term : cas::OperandsOf(list)) {
      const CasNode* coefficient = CasSecondOperand(term);
      if (!IsRational(coefficient)) rational = false;
      else if (coefficient->opcode == kOpFraction && denominator == nullptr)
        denominator = CasCopyTree(CasSecondOperand(coefficient));
    }
    CasFreeTree(list);
    if (!rational) {
      CasFreeTree(denominator);
      CasFreeTree(polynomial);
      return nullptr;
    }
    if (denominator == nullptr) return polynomial;
    polynomial = CasExpand(CasMakeProduct(denominator, polynomial));
  }
  CasFreeTree(polynomial);
  return nullptr;
}

struct Factor {
  Coefficients coefficients;
  std::uint32_t multiplicity = 0;
};

// The coefficients of a polynomial in x (kept), leading first; empty when
// one is not a rational number.
Coefficients DenseCoefficients(const CasNode* polynomial, const CasNode* x) {
  CasNode* list = CasToCoefficientList(CasCopyTree(polynomial), x);
  Coefficients out;
  for (const CasNode* term : cas::OperandsOf(list)) {
    const std::optional<long double> exponent = IntegerValue(term->u.links.first);
    const std::optional<long double> value = RationalValue(CasSecondOperand(term));
    if (!exponent || !value || *exponent < 0 || *exponent > 64 ||
        (!out.empty() && static_cast<std::size_t>(*exponent) + 1 > out.size())) {
      out.clear();
      break;
    }
    if (out.empty()) out.assign(static_cast<std::size_t>(*exponent) + 1, 0.0L);
    out[out.size() - 1 - static_cast<std::size_t>(*exponent)] = *value;
  }
  CasFreeTree(list);
  return out;
}

// The factors y^i of the square-free decomposition (kept) that hold x,
// products and powers of products opened; false when a factor is not a
// polynomial with rational coefficients.
bool CollectFactors(const CasNode* part, const CasNode* x, std::uint32_t multiplicity, int depth,
                    std::vector<Factor>& factors) {
  if (depth > 8) return false;
  if (!CasTreeContains(x, part)) return true;
  if (part->opcode == kOpProduct) {
    for (const CasNode* factor : cas::OperandsOf(part))
      if (!CollectFactors(factor, x, multiplicity, depth + 1, factors)) return false;
    return true;
  }
  if (part->opcode == kOpPower && part->count == 2 && CasSecondOperand(part)->opcode == kOpInteger) {
    const std::optional<long double> k = IntegerValue(CasSecondOperand(part));
    if (!k || *k < 1 || *k > 64) return false;
    return CollectFactors(part->u.links.first, x, multiplicity * static_cast<std::uint32_t>(*k), depth + 1, factors);
  }
  Coefficients coefficients = DenseCoefficients(part, x);
  if (coefficients.size() < 2 || coefficients.front() == 0) return false;
  factors.push_back({std::move(coefficients), multiplicity});
  return true;
}

// p(z) and p'(z) by Horner's rule.
std::pair<Complex, Complex> Evaluate(const Coefficients& p, Complex z) {
  Complex value = 0;
  Complex slope = 0;
  for (const long double c : p) {
    slope = slope * z + value;
    value = value * z + c;
  }
  return {value, slope};
}

// The roots of a polynomial without repeated roots, by the Aberth-Ehrlich
// iteration, each polished by a last Newton step; empty when it does not
// settle or two roots meet.
std::optional<std::vector<Complex>> SimpleRoots(const Coefficients& p) {
  const std::size_t d = p.size() - 1;
  if (d == 1) return std::vector<Complex>{Complex(-p[1] / p[0])};
  long double bound = 0;
  for (std::size_t i = 1; i <= d; ++i) bound = std::max(bound, std::fabs(p[i] / p[0]));
  const long double radius = 1 + bound;
  std::vector<Complex> z(d);
  for (std::size_t k = 0; k < d; ++k)
    z[k] = std::polar(radius, 2 * std::numbers::pi_v<long double> * static_cast<long double>(k) /
                                      static_cast<long double>(d) + 0.4L);
  bool settled = false;
  for (int iteration = 0; iteration < kIterationLimit && !settled; ++iteration) {
    CasPollBreak();
    settled = true;
    for (std::size_t k = 0; k < d; ++k) {
      const auto [value, slope] = Evaluate(p, z[k]);
      if (value == Complex(0)) continue;
      Complex pull = 0;
      for (std::size_t j = 0; j < d; ++j)
        if (j != k) pull += 1.0L / (z[k] - z[j]);
      const Complex ratio = value / slope;
      const Complex step = ratio / (1.0L - ratio * pull);
      if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) return std::nullopt;
      z[k] -= step;
      if (std::abs(step) > kSettled * std::max(std::abs(z[k]), 1e-300L)) settled = false;
    }
  }
  if (!settled) return std::nullopt;
  for (Complex& root : z) {
    const auto [value, slope] = Evaluate(p, root);
    if (slope != Complex(0)) root -= value / slope;
  }
  for (std::size_t k = 0; k < d; ++k)
    for (std::size_t j = k + 1; j < d; ++j)
      if (std::abs(z[k] - z[j]) <= 1e-15L * std::max(std::abs(z[k]), 1e-300L)) return std::nullopt;
  return z;
}

CasNode* RealLeaf(long double value) {
  BcdReal real;
  BcdFromDouble(static_cast<double>(value), real);
  return CasNewRealLeaf(real);
}

CasNode* ValueNode(Complex z) {
  if (std::fabs(z.imag()) <= kRealFraction * std::abs(z)) return RealLeaf(z.real());
  return CasNewBinaryConst(kOpComplex, RealLeaf(z.real()), RealLeaf(z.imag()));
}

}  // namespace eigen_poly_roots

std::optional<CasNode*> CasEigenvaluesFromPolynomial(const CasNode* matrix, std::uint32_t n) {
  using namespace eigen_poly_roots;
  if (matrix == nullptr || !CasIsMatrix(matrix) || n == 0) CasRaiseError(kCasErrInternal);
  CasNode* exact = CasRealsToRationals(CasCopyTree(matrix));
  if (!CasIsMatrix(exact) || !MatrixIsRational(exact)) {
    CasFreeTree(exact);
    return std::nullopt;
  }
  CasNode* x = CasNewNameX();
  CasNode* polynomial = WithIntegerCoefficients(CasCharacteristicPolynomial(exact, x), x, n);
  CasFreeTree(exact);
  std::optional<std::vector<Factor>> factors;
  if (polynomial != nullptr) {
    CasNode* decomposition = CasSquareFreeDecompose(polynomial, CasCopyTree(x), 1);
    factors.emplace();
    if (!CollectFactors(decomposition, x, 1, 0, *factors)) factors.reset();
    CasFreeTree(decomposition);
  }
  CasFreeTree(x);
  if (!factors) return std::nullopt;
  std::uint32_t count = 0;
  for (const Factor& factor : *factors)
    count += static_cast<std::uint32_t>(factor.coefficients.size() - 1) * factor.multiplicity;
  if (count != n) return std::nullopt;
  std::vector<CasNode*> values;
  for (const Factor& factor : *factors) {
    const auto roots = SimpleRoots(factor.coefficients);
    if (!roots) {
      for (CasNode* value : values) CasFreeTree(value);
      return std::nullopt;
    }
    for (const auto& root : *roots)
      for (std::uint32_t k = 0; k < factor.multiplicity; ++k) values.push_back(ValueNode(root));
  }
  return CasNewNodeOver(kOpList, values);
}
