#include "backup/algebra/functions/matrix/cas_eigen_poly_roots.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/functions/matrix/cas_eigen_exact_factors.h"
#include "backup/algebra/functions/matrix/cas_eigen_shifted_poly.h"
#include "backup/algebra/functions/matrix/cas_eigenvalues.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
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
// A root whose rounding floor, over the slope there, stays below this
// fraction of its size is right in all 13 digits a real leaf holds.
constexpr long double kSureFraction = 1e-13L;

bool IsRational(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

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
  CasNode* polynomial = nullptr;  // owned
};

// The coefficients of a polynomial in x (kept), leading first; empty when
// one is not a rational number.
Coefficients DenseCoefficients(const CasNode* polynomial, const CasNode* x) {
  CasNode* list = CasToCoefficientList(CasCopyTree(polynomial), x);
  Coefficients out;
  for (const CasNode* term : cas::OperandsOf(list)) {
    const std::optional<long double> exponent = cas::CasIntegerLeafValue(term->u.links.first);
    const std::optional<long double> value = CasRationalLeafValue(CasSecondOperand(term));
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
    const std::optional<long double> k = cas::CasIntegerLeafValue(CasSecondOperand(part));
    if (!k || *k < 1 || *k > 64) return false;
    return CollectFactors(part->u.links.first, x, multiplicity * static_cast<std::uint32_t>(*k), depth + 1, factors);
  }
  Coefficients coefficients = DenseCoefficients(part, x);
  if (coefficients.size() < 2 || coefficients.front() == 0) return false;
  factors.push_back({std::move(coefficients), multiplicity, CasCopyTree(part)});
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

// How far p(z) by Horner's rule may be off by rounding alone: below it the
// value says nothing, and no step from z can bring the root closer.
long double RoundingBound(const Coefficients& p, Complex z) {
  long double bound = 0;
  const long double size = std::abs(z);
  for (const long double c : p) bound = bound * size + std::fabs(c);
  return 4 * static_cast<long double>(p.size()) * LDBL_EPSILON * bound;
}

// The roots of a polynomial without repeated roots, by the Aberth-Ehrlich
// iteration, each polished by a last Newton step; empty when it does not
// settle.
std::optional<std::vector<Complex>> AberthRoots(const Coefficients& p) {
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
      // Two simple roots 10^-3 apart make p' small there, and the steps
      // from a root known to the last bit stay above any relative size:
      // a value at the rounding floor has settled.
      if (std::abs(value) <= RoundingBound(p, z[k])) continue;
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
  return z;
}

// Settled at the rounding floor is not yet known to every digit shown:
// three simple roots 10^-5 apart leave p' so small that the floor is
// 10^-8 wide. `origin` is where y = 0 lies (p a polynomial in y = x -
// origin), the root's size being that of origin + y.
bool IsSure(const Coefficients& p, Complex root, long double origin = 0) {
  const Complex slope = Evaluate(p, root).second;
  return RoundingBound(p, root) <= kSureFraction * std::abs(origin + root) * std::abs(slope);
}

bool AllApart(const std::vector<Complex>& z) {
  for (std::size_t k = 0; k < z.size(); ++k)
    for (std::size_t j = k + 1; j < z.size(); ++j)
      if (std::abs(z[k] - z[j]) <= 1e-15L * std::max(std::abs(z[k]), 1e-300L)) return false;
  return true;
}

std::optional<std::vector<Complex>> SimpleRoots(const Coefficients& p) {
  std::optional<std::vector<Complex>> z = AberthRoots(p);
  if (!z) return std::nullopt;
  // Such a factor goes to the caller's other methods.
  for (const Complex& root : *z)
    if (!IsSure(p, root)) return std::nullopt;
  if (!AllApart(*z)) return std::nullopt;
  return z;
}

// The roots of a square-free factor (kept) whose near roots the iteration
// on its own coefficients cannot fix: the factor is moved to the real part
// of each unsure root (CasShiftPolynomial), where its low coefficients,
// exact to the last bit, hold the cluster's roots apart, and every root
// the moved polynomial fixes takes its value there. A value 10^-12 from
// another, or a pair that the rounding of typed decimals put 10^-13 off
// the real axis, is so known to every digit a real leaf holds. Empty when
// a root stays unsure.
std::optional<std::vector<Complex>> ShiftedRoots(const CasNode* polynomial, const CasNode* x, const Coefficients& p) {
  std::optional<std::vector<Complex>> z = AberthRoots(p);
  if (!z) return std::nullopt;
  const std::size_t d = z->size();
  std::vector<bool> fixed(d);
  for (std::size_t k = 0; k < d; ++k) fixed[k] = IsSure(p, (*z)[k]);
  for (std::size_t k = 0; k < d; ++k) {
    if (fixed[k]) continue;
    const std::optional<CasShiftedPolynomial> q = CasShiftPolynomial(polynomial, x, (*z)[k].real());
    if (!q || q->coefficients.size() != d + 1) return std::nullopt;
    const std::optional<std::vector<Complex>> w = AberthRoots(q->coefficients);
    if (!w) return std::nullopt;
    // Each unsure root takes the nearest sure root of the moved polynomial,
    // one to one, nearest pairs first.
    struct Pair {
      long double distance;
      std::size_t root;
      std::size_t moved;
    };
    std::vector<Pair> pairs;
    for (std::size_t m = 0; m < d; ++m) {
      if (fixed[m]) continue;
      for (std::size_t j = 0; j < d; ++j)
        if (IsSure(q->coefficients, (*w)[j], q->centre))
          pairs.push_back({std::abs(q->centre + (*w)[j] - (*z)[m]), m, j});
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
    std::vector<bool> taken(d, false);
    for (const Pair& pair : pairs) {
      if (fixed[pair.root] || taken[pair.moved]) continue;
      // A root of the moved polynomial far from the unsure one is another.
      if (pair.distance > 1e-3L * std::max<long double>(1, std::abs((*z)[pair.root]))) continue;
      (*z)[pair.root] = q->centre + (*w)[pair.moved];
      fixed[pair.root] = true;
      taken[pair.moved] = true;
    }
    if (!fixed[k]) return std::nullopt;
  }
  if (!AllApart(*z)) return std::nullopt;
  return z;
}

// The roots of a square-free factor (kept) that the iteration cannot fix
// to every digit: two simple roots 10^-7 apart, each a rational or the
// root of a quadratic over the integers, come from the exact factors, so
// that they are neither merged nor moved.
std::optional<std::vector<Complex>> FactoredRoots(const CasNode* polynomial, const CasNode* x) {
  std::optional<CasLowFactorRoots> low = CasRootsOfLowFactors(polynomial, x);
  if (!low) return std::nullopt;
  std::vector<Complex> roots = std::move(low->roots);
  for (const Coefficients& other : low->others) {
    std::optional<std::vector<Complex>> more = SimpleRoots(other);
    if (!more) return std::nullopt;
    roots.insert(roots.end(), more->begin(), more->end());
  }
  return roots;
}

// The non-real roots of a real polynomial come in conjugate pairs; each
// pair is made exactly conjugate, so that both parts print alike and the
// sort finds equal real parts.
void MakeConjugatePairs(std::vector<Complex>& roots) {
  std::vector<bool> paired(roots.size(), false);
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (paired[i] || roots[i].imag() <= kRealFraction * std::abs(roots[i])) continue;
    std::size_t partner = roots.size();
    for (std::size_t j = 0; j < roots.size(); ++j) {
      if (paired[j] || j == i || roots[j].imag() >= -kRealFraction * std::abs(roots[j])) continue;
      if (partner == roots.size() ||
          std::abs(roots[j] - std::conj(roots[i])) < std::abs(roots[partner] - std::conj(roots[i])))
        partner = j;
    }
    if (partner == roots.size()) continue;
    const Complex middle = (roots[i] + std::conj(roots[partner])) / 2.0L;
    roots[i] = middle;
    roots[partner] = std::conj(middle);
    paired[i] = paired[partner] = true;
  }
}

CasNode* RealLeaf(long double value) {
  BcdReal real;
  BcdFromDouble(static_cast<double>(value), real);
  return CasNewRealLeaf(real);
}

// Real when the imaginary part is exactly zero.
CasNode* PartsNode(Complex z) {
  if (z.imag() == 0) return RealLeaf(z.real());
  return CasNewBinaryConst(kOpComplex, RealLeaf(z.real()), RealLeaf(z.imag()));
}

CasNode* ValueNode(Complex z) {
  if (std::fabs(z.imag()) <= kRealFraction * std::abs(z)) return RealLeaf(z.real());
  return CasNewBinaryConst(kOpComplex, RealLeaf(z.real()), RealLeaf(z.imag()));
}

// ---- polishing the iteration's values of a matrix that is not rational ----

// Values of the iteration this close (relative above 1) may be one root of
// several multiplicities, split by the iteration.
constexpr long double kClusterRadius = 1e-3L;
// Exact values this close (relative above 1) that Newton's method does not
// confirm one by one may be one multiple root split by rounding.
constexpr long double kSplitRadius = 1e-4L;
// The radicals of a cubic whose coefficients mix roots and pi may lose the
// 4th digit; Newton's method from such a value still finds its own root.
constexpr long double kRefineRadius = 1e-2L;
// A value below this in size is shown as 0 (the tidying of eigVl).
constexpr long double kShownAsZero = 1e-6L;
// The significant digits a value shows.
constexpr int kShownDigits = 10;
// The iteration stops at a tolerance of 10^-6: an isolated value nothing
// confirms keeps 6 significant digits.
constexpr int kUnconfirmedDigits = 6;
// From a value good to 10^-6 Newton's method reaches a simple root in a few
// steps; one that needs more is creeping towards a multiple root, linearly,
// and confirms nothing.
constexpr int kNewtonSteps = 12;

using Grid = std::vector<std::vector<Complex>>;

std::optional<Complex> ValueOfNode(const CasNode* x) {
  const auto real = [](const CasNode* y) -> std::optional<long double> {
    if (y->opcode == kOpReal) {
      const double d = BcdToDouble(y->u.real);
      if (!std::isfinite(d)) return std::nullopt;
      return d;
    }
    return CasRationalLeafValue(y);
  };
  if (x->opcode == kOpComplex && x->count == 2) {
    const auto re = real(x->u.links.first);
    const auto im = real(CasSecondOperand(x));
    if (re && im) return Complex(*re, *im);
    return std::nullopt;
  }
  if (const auto re = real(x)) return Complex(*re, 0);
  return std::nullopt;
}


// trace((z·I - A)^-1) = p'(z)/p(z) for p = det(x·I - A), by elimination with
// pivoting by magnitude; empty when z·I - A is singular to the last bit.
std::optional<Complex> ResolventTrace(const Grid& a, Complex z) {
  const std::size_t n = a.size();
  Grid m(n, std::vector<Complex>(2 * n, Complex(0)));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) m[i][j] = (i == j ? z : Complex(0)) - a[i][j];
    m[i][n + i] = 1;
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t best = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::abs(m[r][c]) > std::abs(m[best][c])) best = r;
    if (m[best][c] == Complex(0)) return std::nullopt;
    std::swap(m[c], m[best]);
    const Complex pivot = m[c][c];
    for (Complex& x : m[c]) x /= pivot;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c || m[r][c] == Complex(0)) continue;
      const Complex f = m[r][c];
      for (std::size_t k = c; k < 2 * n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  Complex trace = 0;
  for (std::size_t i = 0; i < n; ++i) trace += m[i][n + i];
  return trace;
}

// Newton's method for a root of multiplicity k of det(x·I - A): z := z -
// k·p/p'. Empty when it does not settle to the last bits, or to `floor`
// where that is coarser (a value near 0 of a matrix of large entries is
// known to the entries' rounding, not to the last bits of its own size).
std::optional<Complex> MatrixNewton(const Grid& a, Complex z, std::size_t k, long double floor = 0) {
  for (int step = 0; step < kNewtonSteps; ++step) {
    const std::optional<Complex> trace = ResolventTrace(a, z);
    if (!trace) return z;
    if (*trace == Complex(0)) return std::nullopt;
    const Complex change = static_cast<long double>(k) / *trace;
    z -= change;
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return std::nullopt;
    if (std::abs(change) <= std::max(1e-16L * std::max(std::abs(z), 1e-300L), floor)) return z;
  }
  return std::nullopt;
}

// Both parts rounded to the same place: the given number of significant
// digits of the modulus.
Complex RoundToDigits(Complex z, int digits) {
  const long double size = std::abs(z);
  if (size == 0 || !std::isfinite(size)) return z;
  const long double unit = std::pow(10.0L, static_cast<int>(std::floor(std::log10(size))) - digits + 1);
  return Complex(std::round(z.real() / unit) * unit, std::round(z.imag() / unit) * unit);
}

bool Near(Complex a, Complex b, long double radius) {
  return std::abs(a - b) <= radius * std::max<long double>(1, std::max(std::abs(a), std::abs(b)));
}

// The digits an unconfirmed value keeps: 6, and fewer when another value
// of the iteration stands so close that the two may be one split root.
int DigitsOf(const std::vector<Complex>& seeds, std::size_t k) {
  const long double size = std::max<long double>(1, std::abs(seeds[k]));
  long double nearest = 1;
  for (std::size_t j = 0; j < seeds.size(); ++j)
    if (j != k) nearest = std::min(nearest, std::abs(seeds[j] - seeds[k]) / size);
  int digits = kUnconfirmedDigits;
  if (nearest < 1) digits = std::min(digits, static_cast<int>(std::floor(-std::log10(std::max(nearest, 1e-30L)))));
  return std::max(digits, 1);
}

// The numeric values of an eigenvalue list and the matrix's entries in
// extended precision (a 13-digit grid let Newton's method confirm a root
// only to the 13th digit, and a cluster's mean no better); false when a
// value is no number or the matrix is not n×n.
bool ValuesAndGrid(const CasNode* list, const CasNode* matrix, std::uint32_t n, std::vector<Complex>* values,
                   cas::ExtendedMatrix* grid) {
  if (list == nullptr || list->opcode != kOpList || list->count == 0) return false;
  for (const CasNode* value : cas::OperandsOf(list)) {
    const std::optional<Complex> z = ValueOfNode(value);
    if (!z) return false;
    values->push_back(*z);
  }
  *grid = cas::CasExtendedMatrix(matrix);
  return grid->grid.size() == n;
}

// The m values of the pool nearest z.
std::vector<Complex> NearestOf(std::vector<Complex> pool, Complex z, std::size_t m) {
  std::sort(pool.begin(), pool.end(), [&](Complex x, Complex y) { return std::abs(x - z) < std::abs(y - z); });
  pool.resize(std::min(m, pool.size()));
  return pool;
}

// What a cluster of close values stands for.
enum class ClusterKind {
  kDistinct,   // simple values the shaken entries hardly move
  kRepeated,   // one value with as many eigenvectors as its multiplicity
  kDefective,  // one value with fewer: only its cluster's mean is sure
};

// The matrix's eigenvalues in extended precision and how far each moves
// when the entries are shaken at their own uncertainty: the judge of how
// many digits a value has. A defective eigenvalue of multiplicity m is
// fixed only to about the m-th root of the entries' precision, each value
// of its cluster alike, and Newton's method from any of them settles on
// one of the split roots; the cluster's mean, the trace of its invariant
// block over m, is well conditioned and stands for every value of it.
class Spectrum {
 public:
  explicit Spectrum(const cas::ExtendedMatrix& a) : a_(a) {
    for (const auto& row : a.grid)
      for (const Complex& x : row) real_ = real_ && x.imag() == 0;
  }

  bool Ready() {
    if (!tried_) {
      tried_ = true;
      dense_ = cas::CasDenseEigenvalues(a_.grid);
      if (dense_) shaken_ = cas::CasShakenEigenvalues(a_);
    }
    return dense_.has_value() && shaken_.has_value();
  }
  const std::vector<Complex>& Values() const { return *dense_; }

  // z rounded to the digits an error bound vouches for (all it has where
  // that is every digit shown): the last digit shown stays put under a
  // tenth of its unit. Empty when not one digit is sure. Rounded to 11 or
  // 12 digits, a value would be rounded again where it is shown, and a
  // half in its 11th digit carried up (-8.99999999748 showed
  // -8.999999998).
  std::optional<Complex> Vouched(Complex z, long double error) const {
    // A real matrix's real value: the imaginary part is noise.
    if (real_ && std::fabs(z.imag()) <= error) z = Complex(z.real(), 0);
    const long double size = std::abs(z);
    if (size == 0 || error <= 0) return z;
    const int digits = static_cast<int>(std::floor(std::log10(size)) - std::floor(std::log10(10 * error)));
    if (digits >= kShownDigits) return z;
    if (digits < 1) return std::nullopt;
    return RoundToDigits(z, digits);
  }
  // The error bound of a value found alone.
  long double ErrorOf(Complex z) const { return cas::CasValueError(a_, *shaken_, z); }
  // Two roots Newton's method reached are one when they lie within what
  // the shaken entries move them (ten times over), or within rounding of
  // their size: simple values 10^-9 apart beside pi are two, known far
  // better than that. Unjudged, within 10^-9 of their size.
  bool SameRoot(Complex x, Complex y) const {
    if (!dense_ || !shaken_) return Near(x, y, 1e-9L);
    const long double scale = std::max<long double>(1, std::max(std::abs(x), std::abs(y)));
    return std::abs(x - y) <= std::max(1e-14L * scale, 10 * std::max(ErrorOf(x), ErrorOf(y)));
  }
  // What a cluster of values (two or more) stands for. Shaken at more
  // than their own uncertainty, the values of a defective eigenvalue move
  // further than they lie apart (their spread grows as a root of the
  // shaking); distinct values hardly move. A repeated value whose
  // eigenspace is full moves as far as its values lie apart, which are
  // rounding apart; A - centre·I then loses as many dimensions as the
  // cluster has values, a defective value fewer.
  ClusterKind Judge(const std::vector<Complex>& members) const {
    Complex centre = 0;
    long double spread = 0;
    long double moved = 0;
    for (const Complex& z : members) centre += z;
    centre /= static_cast<long double>(members.size());
    for (const Complex& z : members) {
      spread = std::max(spread, std::abs(z - centre));
      moved = std::max(moved, ErrorOf(z));
    }
    if (moved < spread / 2) return ClusterKind::kDistinct;
    if (cas::CasClusterEigenvectorCount(a_.grid, centre, spread) >= members.size()) return ClusterKind::kRepeated;
    return ClusterKind::kDefective;
  }
  // The mean of the m values near the centre, to the digits it is known to.
  std::optional<Complex> Mean(Complex centre, std::size_t m) const {
    const std::optional<cas::ClusterMean> mean = cas::CasClusterMean(a_, *dense_, *shaken_, centre, m);
    if (!mean) return std::nullopt;
    // A mean of 10^-18 known to 10^-15 has no sure digit of its own, yet
    // lies, bound and all, below what eigVl shows as 0 (a Jordan block at
    // 0 beside sqrt(2) or pi).
    if (std::abs(mean->mean) + mean->error < kShownAsZero) return Complex(0);
    return Vouched(mean->mean, mean->error);
  }

 private:
  const cas::ExtendedMatrix& a_;
  bool real_ = true;
  bool tried_ = false;
  std::optional<std::vector<Complex>> dense_;
  std::optional<cas::ShakenSpectra> shaken_;
};

// How far apart rounding at the entries' precision alone may push the
// values of a defective root of multiplicity m: the m-th root of that
// precision times the matrix's size, with a margin of 10. Two simple
// values 10^-4 apart lie far beyond it, four of a Jordan block within.
long double RoundingSplit(const cas::ExtendedMatrix& e, std::size_t m) {
  long double size = 1;
  for (const auto& row : e.grid)
    for (const Complex& x : row) size = std::max(size, std::abs(x));
  const long double precision = e.coarse ? 5e-13L : LDBL_EPSILON;
  return 10 * std::pow(precision * size, 1.0L / static_cast<long double>(std::max<std::size_t>(m, 1)));
}

// The root Newton's method settles on from member k of a cluster when it
// is a simple value: it settles nearer k's own value than half the way to
// any other member, no other member's step settles there, and the shaken
// entries move it by less than a tenth of the way (the split values of a
// Jordan block of irrational entries are simple roots of the rounded grid,
// yet the shaking moves them about as far as they lie apart). It settles
// within a hundredth of what the shaking moves it: a value 3·10^-5 beside
// a double 0 of a matrix of entries near 70 is known absolutely, never to
// the last bits of its own size. Settled so, it lies no further from its
// seed than the shaking moves it: a member of a Jordan pair creeps, halving
// its distance to the pair's root each step, until its steps pass below
// that floor far from where it began. A member that lies far closer to another
// member than to k is part of a tighter root of its own (a Jordan block
// 10^-4 from k); its step may leap out of that root onto k and says
// nothing about k. Empty otherwise.
std::optional<Complex> SimpleMember(const Grid& a, const Spectrum& spectrum, const std::vector<Complex>& seeds,
                                    const std::vector<std::size_t>& cluster, std::size_t k) {
  long double nearest = std::numeric_limits<long double>::infinity();
  for (const std::size_t j : cluster)
    if (j != k) nearest = std::min(nearest, std::abs(seeds[j] - seeds[k]));
  const long double error = spectrum.ErrorOf(seeds[k]);
  const std::optional<Complex> root = MatrixNewton(a, seeds[k], 1, error / 100);
  if (!root || !(std::abs(*root - seeds[k]) < nearest / 2) || !(std::abs(*root - seeds[k]) <= error))
    return std::nullopt;
  if (!(error < nearest / 10)) return std::nullopt;
  for (const std::size_t j : cluster) {
    if (j == k) continue;
    long double companion = std::numeric_limits<long double>::infinity();
    for (const std::size_t l : cluster)
      if (l != j && l != k) companion = std::min(companion, std::abs(seeds[l] - seeds[j]));
    if (companion < std::abs(seeds[j] - seeds[k]) / 100) continue;
    const std::optional<Complex> other = MatrixNewton(a, seeds[j], 1);
    if (other && spectrum.SameRoot(*other, *root)) return std::nullopt;
  }
  return root;
}

Complex MeanOf(const std::vector<Complex>& seeds, const std::vector<std::size_t>& cluster) {
  Complex centre = 0;
  for (const std::size_t k : cluster) centre += seeds[k];
  return centre / static_cast<long double>(cluster.size());
}

// Three or more values no further apart than rounding alone splits a
// defective root of their number, for which A - centre·I keeps fewer
// eigenvectors than the cluster has values.
bool SplitRoot(const cas::ExtendedMatrix& e, const std::vector<Complex>& seeds,
               const std::vector<std::size_t>& cluster) {
  if (cluster.size() < 3) return false;
  const Complex centre = MeanOf(seeds, cluster);
  long double spread = 0;
  for (const std::size_t k : cluster) spread = std::max(spread, std::abs(seeds[k] - centre));
  return spread <= RoundingSplit(e, cluster.size()) &&
         cas::CasClusterEigenvectorCount(e.grid, centre, spread) < cluster.size();
}

CasNode* Polish(CasNode* list, const CasNode* matrix, std::uint32_t n) {
  std::vector<Complex> seeds;
  cas::ExtendedMatrix extended;
  if (!ValuesAndGrid(list, matrix, n, &seeds, &extended)) return list;
  const Grid& a = extended.grid;
  // The iteration on the trees works to 13 digits and stops at 10^-6, so
  // the values of one defective eigenvalue came far apart there; the same
  // iteration in extended precision gives closer seeds, a whole list where
  // the trees' one stopped short, and the means of its clusters.
  Spectrum spectrum(extended);
  const bool judged = spectrum.Ready();
  if (judged && spectrum.Values().size() == n) seeds = spectrum.Values();
  std::vector<std::optional<Complex>> shown(seeds.size());
  bool realMatrix = true;
  for (const auto& row : a)
    for (const Complex& x : row) realMatrix = realMatrix && x.imag() == 0;
  // A cluster whose values the shaken entries move by more than the shown
  // digits allow is one defective eigenvalue: its mean stands for it.
  // Other clusters of the iteration's values are polished as one root of
  // their size when Newton's method for that multiplicity settles within
  // them, else each value alone, and keep the digits their error bound
  // vouches for; a value nothing confirms keeps the digits the iteration
  // vouches for.
  std::vector<Complex> polished(seeds);
  std::vector<bool> confirmed(seeds.size(), false);
  std::vector<bool> done(seeds.size(), false);
  const long double joinRadius = std::clamp(RoundingSplit(extended, n) / 10, kClusterRadius, 5 * kClusterRadius);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    if (done[i]) continue;
    CasPollBreak();
    // Values within the radius of any member join: the five values of a
    // Jordan block at 0 lie on a circle 1.2·10^-3 across, neighbours of six
    // 1.05·10^-3 apart, within what rounding splits a root of n values into.
    std::vector<std::size_t> cluster{i};
    done[i] = true;
    for (std::size_t m = 0; m < cluster.size(); ++m)
      for (std::size_t j = i + 1; j < seeds.size(); ++j)
        if (!done[j] && Near(seeds[cluster[m]], seeds[j], joinRadius)) {
          cluster.push_back(j);
          done[j] = true;
        }
    // A member Newton's method confirms as a simple root, which the shaking
    // hardly moves against its distance to the nearest other member, is a
    // value of its own: an exact double or a Jordan block beside it does
    // not make it part of one defective root. Only the rest are judged.
    if (judged && cluster.size() > 1) {
      std::vector<std::size_t> rest;
      for (const std::size_t k : cluster) {
        const std::optional<Complex> root = SimpleMember(a, spectrum, seeds, cluster, k);
        if (!root) {
          rest.push_back(k);
          continue;
        }
        polished[k] = *root;
        confirmed[k] = true;
        shown[k] = spectrum.Vouched(*root, spectrum.ErrorOf(seeds[k]));
        if (!shown[k]) confirmed[k] = false;
      }
      // All simple: each stays as confirmed. The path below would try
      // Newton's method on them again without the floor of what the
      // shaking leaves sure, and take three values 2·10^-6 apart around 0
      // for one defective root.
      if (rest.empty()) continue;
      // Where the whole cluster lies as rounding splits one root, a member
      // inside the ring of the rest is one of its split values, not a value
      // beside it (of J6(0)'s six, the one at 0 settles as a simple root).
      if (rest.size() > 1 && rest.size() < cluster.size() && SplitRoot(extended, seeds, cluster)) {
        const Complex ringCentre = MeanOf(seeds, rest);
        long double ring = 0;
        for (const std::size_t k : rest) ring = std::max(ring, std::abs(seeds[k] - ringCentre));
        const std::vector<std::size_t> ringMembers = rest;
        for (const std::size_t k : cluster) {
          if (std::find(ringMembers.begin(), ringMembers.end(), k) != ringMembers.end()) continue;
          if (std::abs(seeds[k] - ringCentre) > ring) continue;
          confirmed[k] = false;
          shown[k].reset();
          polished[k] = seeds[k];
          rest.push_back(k);
        }
      }
      cluster = rest;
    }
    Complex centre = 0;
    long double spread = 0;
    for (const std::size_t k : cluster) centre += seeds[k];
    centre /= static_cast<long double>(cluster.size());
    for (const std::size_t k : cluster) spread = std::max(spread, std::abs(seeds[k] - centre));
    ClusterKind kind = ClusterKind::kRepeated;
    if (judged && cluster.size() > 1) {
      std::vector<Complex> members;
      for (const std::size_t k : cluster) members.push_back(seeds[k]);
      kind = spectrum.Judge(members);
      if (kind == ClusterKind::kDefective) {
        const std::optional<Complex> mean = spectrum.Mean(centre, cluster.size());
        for (const std::size_t k : cluster) shown[k] = mean;
        if (mean) continue;
      }
    }
    // Newton's method for a root of the cluster's size can settle on one
    // of two near simple values; those are polished one by one.
    if (cluster.size() > 1 && kind != ClusterKind::kDistinct) {
      const std::optional<Complex> root = MatrixNewton(a, centre, cluster.size());
      if (root && std::abs(*root - centre) <= spread + 1e-6L * std::max<long double>(1, std::abs(centre))) {
        for (const std::size_t k : cluster) {
          polished[k] = *root;
          confirmed[k] = true;
          // Judged a full eigenspace, it still shows no digit the shaking
          // leaves unsure.
          if (judged && kind == ClusterKind::kRepeated) shown[k] = spectrum.Vouched(*root, spectrum.ErrorOf(*root));
        }
        continue;
      }
    }
    std::vector<Complex> alone;
    bool distinct = true;
    bool met = false;
    for (const std::size_t k : cluster) {
      const std::optional<Complex> root = MatrixNewton(a, seeds[k], 1);
      if (!root || !Near(*root, seeds[k], kClusterRadius)) {
        distinct = false;
        break;
      }
      for (const Complex& other : alone)
        if (spectrum.SameRoot(other, *root)) met = true;
      alone.push_back(*root);
    }
    distinct = distinct && !met;
    if (!distinct) {
      if (judged) {
        // Simple values each keep the digits the shaking leaves sure. Three
        // or more values that Newton's method cannot confirm one by one,
        // that lie no further apart than rounding alone splits a defective
        // root of their number, and for which A - centre·I keeps fewer
        // eigenvectors than the cluster has values, are one defective root
        // however little the shaking moved them (a Jordan block at -1 whose
        // entries are exact integers is shaken at the entries beside it
        // only). A pair 10^-7 apart lies as close as rounding splits a
        // double root, and there the shaking alone decides.
        const bool split = SplitRoot(extended, seeds, cluster);
        const bool simple = kind == ClusterKind::kDistinct && !met && !split;
        const std::optional<Complex> mean = simple ? std::nullopt : spectrum.Mean(centre, cluster.size());
        for (const std::size_t k : cluster)
          shown[k] = simple ? spectrum.Vouched(seeds[k], spectrum.ErrorOf(seeds[k])) : mean;
      }
      continue;
    }
    for (std::size_t m = 0; m < cluster.size(); ++m) {
      polished[cluster[m]] = alone[m];
      confirmed[cluster[m]] = true;
      // A simple value that the shaken entries move keeps what is sure;
      // one without a sure digit keeps what the iteration vouches for.
      if (judged && cluster.size() == 1) {
        shown[cluster[m]] = spectrum.Vouched(alone[m], spectrum.ErrorOf(seeds[cluster[m]]));
        if (!shown[cluster[m]]) confirmed[cluster[m]] = false;
      }
    }
  }
  std::vector<CasNode*> values;
  for (std::size_t k = 0; k < seeds.size(); ++k) {
    Complex z = polished[k];
    if (shown[k]) {
      values.push_back(realMatrix ? ValueNode(*shown[k]) : PartsNode(*shown[k]));
    } else if (!confirmed[k]) {
      const int digits = DigitsOf(seeds, k);
      values.push_back(PartsNode(RoundToDigits(z, digits)));
    } else {
      values.push_back(realMatrix ? ValueNode(z) : PartsNode(z));
    }
  }
  CasFreeTree(list);
  return CasNewNodeOver(kOpList, values);
}

// Exact values carry the rounding of the formulas that gave them (the
// cubic's radicals of large coefficients lose digits to cancellation);
// each group of equal values takes Newton's method for its multiplicity on
// the matrix and keeps its value when that does not settle within 10^-2
// of it, or settles where another value's step does.
CasNode* Refine(CasNode* list, const CasNode* matrix, std::uint32_t n) {
  std::vector<Complex> values;
  cas::ExtendedMatrix extended;
  if (!ValuesAndGrid(list, matrix, n, &values, &extended)) return list;
  const Grid& a = extended.grid;
  Spectrum spectrum(extended);
  const bool judged = spectrum.Ready();
  // Equal values stand for one multiple root, or for simple values closer
  // than the solver's radicals could tell apart (two values 2·10^-4 apart
  // beside pi came out equal): the cluster of the extended-precision values
  // decides, and simple ones take those values, each to be confirmed alone.
  std::vector<ClusterKind> kinds(values.size(), ClusterKind::kDefective);
  std::vector<bool> parted(values.size(), false);
  if (judged) {
    // The extended-precision values that no single value of the list
    // stands for: a multiplicity the derivative test gave one value too
    // many belongs to the near value it took the place of.
    std::vector<Complex> unclaimed = spectrum.Values();
    for (const Complex& value : values) {
      if (std::count(values.begin(), values.end(), value) > 1 || unclaimed.empty()) continue;
      unclaimed.erase(std::min_element(unclaimed.begin(), unclaimed.end(), [&](Complex x, Complex y) {
        return std::abs(x - value) < std::abs(y - value);
      }));
    }
    std::vector<bool> seen(values.size(), false);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (seen[i]) continue;
      std::vector<std::size_t> group;
      for (std::size_t j = i; j < values.size(); ++j)
        if (values[j] == values[i]) group.push_back(j);
      for (const std::size_t k : group) seen[k] = true;
      if (group.size() < 2) continue;
      const std::vector<Complex> members = NearestOf(unclaimed, values[i], group.size());
      bool near = members.size() == group.size();
      for (const Complex& z : members) near = near && Near(z, values[i], kRefineRadius);
      if (!near) continue;
      const ClusterKind kind = spectrum.Judge(members);
      for (std::size_t m = 0; m < group.size(); ++m) {
        kinds[group[m]] = kind;
        if (kind != ClusterKind::kDistinct) continue;
        values[group[m]] = members[m];
        parted[group[m]] = true;
      }
    }
  }
  std::vector<std::optional<Complex>> roots;
  for (std::size_t index = 0; index < values.size(); ++index) {
    const Complex value = values[index];
    std::size_t multiplicity = 0;
    for (const Complex& other : values) multiplicity += other == value ? 1 : 0;
    std::optional<Complex> root;
    // Newton's method for a multiple root that is defective settles on one
    // of the values it splits into; the cluster's mean does not. A value
    // with a full eigenspace is a multiple root Newton's method finds.
    const bool repeated = kinds[index] == ClusterKind::kRepeated;
    if (judged && multiplicity > 1 && !repeated) root = spectrum.Mean(value, multiplicity);
    if (!root) root = MatrixNewton(a, value, multiplicity);
    if (!root && judged && multiplicity > 1 && repeated) root = spectrum.Mean(value, multiplicity);
    if (root && !Near(*root, value, kRefineRadius)) root.reset();
    if (root && judged && (multiplicity == 1 || repeated)) root = spectrum.Vouched(*root, spectrum.ErrorOf(*root));
    roots.push_back(root);
  }
  // Two different values that reach one root: neither is trusted.
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j < values.size(); ++j)
      if (roots[i] && roots[j] && values[i] != values[j] && spectrum.SameRoot(*roots[i], *roots[j])) roots[i].reset();
  // A multiple root whose radicals came apart by rounding (a Jordan block
  // of a matrix of mixed entries): values that nothing confirmed alone and
  // lie within 10^-4 of each other are one root of their number when
  // Newton's method for that multiplicity settles within their spread.
  std::vector<bool> grouped(values.size(), false);
  std::vector<std::optional<Complex>> rounded(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (roots[i] || grouped[i]) continue;
    std::vector<std::size_t> group{i};
    for (std::size_t j = i + 1; j < values.size(); ++j)
      if (!roots[j] && !grouped[j] && Near(values[i], values[j], kSplitRadius)) group.push_back(j);
    if (group.size() < 2) continue;
    Complex centre = 0;
    long double spread = 0;
    for (const std::size_t k : group) centre += values[k];
    centre /= static_cast<long double>(group.size());
    for (const std::size_t k : group) spread = std::max(spread, std::abs(values[k] - centre));
    // Shaken at their own uncertainty, the values of one defective
    // eigenvalue move further than they lie apart; distinct near values
    // hardly move. Those take the extended-precision values of their
    // cluster (the radicals may have lost more digits than they split by),
    // each polished alone; failing a cluster, the solver's own values stay.
    if (judged) {
      // Not the values that confirmed roots stand for.
      std::vector<Complex> pool = spectrum.Values();
      for (std::size_t k = 0; k < values.size() && !pool.empty(); ++k)
        if (roots[k]) pool.erase(std::min_element(pool.begin(), pool.end(), [&](Complex x, Complex y) {
          return std::abs(x - *roots[k]) < std::abs(y - *roots[k]);
        }));
      const std::vector<Complex> members = NearestOf(pool, centre, group.size());
      bool near = members.size() == group.size();
      for (const Complex& z : members) near = near && Near(z, centre, kRefineRadius);
      if (near && spectrum.Judge(members) == ClusterKind::kDistinct) {
        for (std::size_t m = 0; m < group.size(); ++m) {
          const std::size_t k = group[m];
          values[k] = members[m];
          parted[k] = true;
          grouped[k] = true;
          const std::optional<Complex> root = MatrixNewton(a, members[m], 1);
          if (root && Near(*root, members[m], kSplitRadius))
            roots[k] = spectrum.Vouched(*root, spectrum.ErrorOf(*root));
        }
        // Two that reached one root keep their own values, vouched.
        std::vector<std::size_t> met;
        for (const std::size_t k : group)
          for (const std::size_t l : group)
            if (k != l && roots[k] && roots[l] && spectrum.SameRoot(*roots[k], *roots[l])) met.push_back(k);
        for (const std::size_t k : met) roots[k].reset();
        continue;
      }
      long double moved = 0;
      for (const std::size_t k : group) moved = std::max(moved, spectrum.ErrorOf(values[k]));
      if (moved < spread / 2) continue;
    }
    const std::optional<Complex> root = MatrixNewton(a, centre, group.size());
    if (!root || std::abs(*root - centre) > spread + 1e-9L * std::max<long double>(1, std::abs(centre))) {
      // Unconfirmed, the group shows its cluster's mean to the digits that
      // mean is known to; failing that its centre to the digits its spread
      // vouches for, not two values that differ in digits nobody knows.
      const long double size = std::max<long double>(1, std::abs(centre));
      const int digits = static_cast<int>(std::floor(-std::log10(std::max(2 * spread / size, 1e-30L))));
      // Values that agree in every digit shown stay as they are.
      if (digits >= 10) continue;
      const std::optional<Complex> mean =
          judged ? spectrum.Mean(centre, group.size()) : std::optional<Complex>{};
      for (const std::size_t k : group) {
        rounded[k] = mean ? *mean : RoundToDigits(centre, std::clamp(digits, 1, kUnconfirmedDigits));
        grouped[k] = true;
      }
      continue;
    }
    for (const std::size_t k : group) {
      roots[k] = *root;
      grouped[k] = true;
    }
  }
  // The radicals of a defective multiple root can come apart further than
  // any radius (a triple a+sqrt(2) by 10^-2, into non-real values): values
  // nothing confirmed that lie near a defective cluster of the extended-
  // precision values, as many as it has, show that cluster's mean.
  if (judged) {
    const std::vector<Complex>& dense = spectrum.Values();
    std::vector<bool> used(dense.size(), false);
    for (std::size_t i = 0; i < dense.size(); ++i) {
      if (used[i]) continue;
      std::vector<std::size_t> cluster{i};
      for (std::size_t j = i + 1; j < dense.size(); ++j)
        if (!used[j] && Near(dense[i], dense[j], kClusterRadius)) cluster.push_back(j);
      for (const std::size_t k : cluster) used[k] = true;
      if (cluster.size() < 2) continue;
      Complex centre = 0;
      long double spread = 0;
      long double moved = 0;
      for (const std::size_t k : cluster) centre += dense[k];
      centre /= static_cast<long double>(cluster.size());
      for (const std::size_t k : cluster) {
        spread = std::max(spread, std::abs(dense[k] - centre));
        moved = std::max(moved, spectrum.ErrorOf(dense[k]));
      }
      if (moved < spread / 2) continue;
      std::vector<std::size_t> members;
      for (std::size_t k = 0; k < values.size(); ++k)
        if (!roots[k] && !rounded[k] && Near(values[k], centre, kRefineRadius)) members.push_back(k);
      if (members.size() != cluster.size()) continue;
      const std::optional<Complex> mean = spectrum.Mean(centre, cluster.size());
      if (!mean) continue;
      for (const std::size_t k : members) rounded[k] = *mean;
    }
  }
  std::vector<CasNode*> refined;
  std::size_t index = 0;
  for (const CasNode* value : cas::OperandsOf(list)) {
    if (rounded[index]) {
      refined.push_back(PartsNode(*rounded[index]));
    } else if (!roots[index] && parted[index]) {
      // A simple value Newton's method did not confirm keeps the digits
      // the shaking leaves sure.
      const std::optional<Complex> sure = spectrum.Vouched(values[index], spectrum.ErrorOf(values[index]));
      refined.push_back(ValueNode(sure ? *sure : RoundToDigits(values[index], kUnconfirmedDigits)));
    } else {
      refined.push_back(roots[index] ? ValueNode(*roots[index]) : CasCopyTree(value));
    }
    ++index;
  }
  CasFreeTree(list);
  return CasNewNodeOver(kOpList, refined);
}

// ---- matrices of Gaussian rationals ----

// Copies of the rational real and imaginary parts of an entry (kept);
// false when it is no Gaussian rational.
bool GaussianParts(const CasNode* x, CasNode** re, CasNode** im) {
  if (IsRational(x)) {
    *re = CasCopyTree(x);
    *im = CasNewZero();
    return true;
  }
  if (x->opcode == kOpImagUnit) {
    *re = CasNewZero();
    *im = CasNewOne();
    return true;
  }
  if (x->opcode == kOpComplex && x->count == 2 && IsRational(x->u.links.first) && IsRational(CasSecondOperand(x))) {
    *re = CasCopyTree(x->u.links.first);
    *im = CasCopyTree(CasSecondOperand(x));
    return true;
  }
  return false;
}

// The smallest pivot of z·I - A by elimination with complete pivoting: how
// near z·I - A lies to a singular matrix.
long double SmallestPivot(const Grid& a, Complex z) {
  const std::size_t n = a.size();
  Grid m(n, std::vector<Complex>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) m[i][j] = (i == j ? z : Complex(0)) - a[i][j];
  long double smallest = std::numeric_limits<long double>::infinity();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pr = k;
    std::size_t pc = k;
    for (std::size_t r = k; r < n; ++r)
      for (std::size_t c = k; c < n; ++c)
        if (std::abs(m[r][c]) > std::abs(m[pr][pc])) {
          pr = r;
          pc = c;
        }
    std::swap(m[k], m[pr]);
    for (auto& row : m) std::swap(row[k], row[pc]);
    smallest = std::min(smallest, std::abs(m[k][k]));
    if (m[k][k] == Complex(0)) break;
    for (std::size_t r = k + 1; r < n; ++r) {
      const Complex f = m[r][k] / m[k][k];
      for (std::size_t c = k; c < n; ++c) m[r][c] -= f * m[k][c];
    }
  }
  return smallest;
}

bool IsSqrtTwo(const CasNode* x) {
  const auto isTwo = [](const CasNode* y) {
    const std::optional<long double> v = cas::CasIntegerLeafValue(y);
    return v && *v == 2;
  };
  if (x->opcode == kOpSqrt && x->count == 1) return isTwo(x->u.links.first);
  if (x->opcode != kOpPower || x->count != 2 || !isTwo(x->u.links.first)) return false;
  const CasNode* e = CasSecondOperand(x);
  if (e->opcode != kOpFraction || e->count != 2) return false;
  const std::optional<long double> num = cas::CasIntegerLeafValue(e->u.links.first);
  const std::optional<long double> den = cas::CasIntegerLeafValue(CasSecondOperand(e));
  return num && den && *num == 1 && *den == 2;
}

// The rational parts a and b of an entry a + b·sqrt(2) (kept); false for
// anything else. Sums of rationals, sqrt(2) and rational multiples of it.
bool SqrtTwoParts(const CasNode* x, CasNode** a, CasNode** b) {
  const auto term = [](const CasNode* t, CasNode** ta, CasNode** tb) {
    if (IsRational(t)) {
      *ta = CasCopyTree(t);
      *tb = CasNewZero();
      return true;
    }
    if (IsSqrtTwo(t)) {
      *ta = CasNewZero();
      *tb = CasNewOne();
      return true;
    }
    if (t->opcode != kOpProduct) return false;
    CasNode* factor = CasNewOne();
    bool root = false;
    for (const CasNode* f : cas::OperandsOf(t)) {
      if (IsSqrtTwo(f) && !root) {
        root = true;
      } else if (IsRational(f)) {
        factor = CasMultiplyExpand(factor, CasCopyTree(f));
      } else {
        CasFreeTree(factor);
        return false;
      }
    }
    *ta = root ? CasNewZero() : factor;
    *tb = root ? factor : CasNewZero();
    return true;
  };
  if (x->opcode != kOpSum) return term(x, a, b);
  *a = CasNewZero();
  *b = CasNewZero();
  for (const CasNode* t : cas::OperandsOf(x)) {
    CasNode* ta = nullptr;
    CasNode* tb = nullptr;
    if (!term(t, &ta, &tb)) {
      CasFreeTree(*a);
      CasFreeTree(*b);
      return false;
    }
    *a = CasExpand(CasMakeSum(*a, ta));
    *b = CasExpand(CasMakeSum(*b, tb));
  }
  if (IsRational(*a) && IsRational(*b)) return true;
  CasFreeTree(*a);
  CasFreeTree(*b);
  return false;
}

// How often a value z of the doubled matrix's polynomial, k times a root
// of it, is an eigenvalue of A: that polynomial is det(x·I - A) times
// det(x·I - A'), A' the matrix's conjugate (i or sqrt(2) negated), so z
// counts all k times where z·I - A is singular to the 13 digits z has and
// z·I - A' is not, none the other way round. Where both are (a rational
// value; sqrt(2) three times in A and once in A'), the values of A's own
// iteration within half the way to the next value of the polynomial are
// counted where that way is long enough for the iteration's values to lie
// well inside it; where it is not, a value of both counts half of k, as a
// rational value does. Empty when that cannot be told.
std::optional<std::uint32_t> ShareOfA(const Grid& a, const Grid& other, const std::vector<Complex>& own,
                                      const std::vector<Complex>& distinct, Complex z, std::uint32_t k) {
  long double size = 1;
  for (const auto& row : a)
    for (const Complex& x : row) size = std::max(size, std::abs(x));
  const long double singular = 1e-9L * size * std::max<long double>(1, std::abs(z));
  const bool mine = SmallestPivot(a, z) <= singular;
  const bool theirs = SmallestPivot(other, z) <= singular;
  if (mine && !theirs) return k;
  if (theirs && !mine) return 0u;
  if (!mine) return std::nullopt;
  long double radius = std::numeric_limits<long double>::infinity();
  for (const Complex& w : distinct)
    if (w != z) radius = std::min(radius, std::abs(w - z) / 2);
  if (radius > 1e-3L * std::max<long double>(1, std::abs(z))) {
    std::uint32_t count = 0;
    for (const Complex& w : own) count += std::abs(w - z) < radius ? 1 : 0;
    if (count > k) return std::nullopt;
    return count;
  }
  if (k % 2 == 0) return k / 2;
  return std::nullopt;
}

// The conjugate pair of a matrix of numbers over Q(i) or Q(sqrt(2)) as one
// rational matrix of twice the size: [[R, -S], [S, R]] for R + S·i,
// [[R, 2S], [S, R]] for R + S·sqrt(2). Its eigenvalues are those of A and
// of its conjugate R - S·i or R - S·sqrt(2).
enum class Doubling { kGaussian, kSqrtTwo };

std::optional<CasNode*> DoubledEigenvalues(const CasNode* matrix, std::uint32_t n, Doubling doubling) {
  const cas::ExtendedMatrix extended = cas::CasExtendedMatrix(matrix);
  if (extended.coarse || extended.grid.size() != n) return std::nullopt;
  cas::MatrixGrid entries = cas::MatrixGrid::From(CasRealsToRationals(CasCopyTree(matrix)));
  if (entries.Rows() != n || entries.Columns() != n) return std::nullopt;
  cas::MatrixGrid doubled(2 * n, 2 * n);
  Grid other(n, std::vector<Complex>(n));
  const long double unit = doubling == Doubling::kGaussian ? 0 : std::sqrt(2.0L);
  for (std::uint32_t r = 1; r <= n; ++r)
    for (std::uint32_t c = 1; c <= n; ++c) {
      CasNode* re = nullptr;
      CasNode* im = nullptr;
      const bool parts = doubling == Doubling::kGaussian ? GaussianParts(entries.At(r, c), &re, &im)
                                                        : SqrtTwoParts(entries.At(r, c), &re, &im);
      if (!parts) return std::nullopt;
      const std::optional<long double> x = CasRationalLeafValue(re);
      const std::optional<long double> y = CasRationalLeafValue(im);
      if (!x || !y) {
        CasFreeTree(re);
        CasFreeTree(im);
        return std::nullopt;
      }
      other[r - 1][c - 1] = doubling == Doubling::kGaussian ? Complex(*x, -*y) : Complex(*x - unit * *y, 0);
      doubled.Set(r + n, c + n, CasCopyTree(re));
      doubled.Set(r + n, c, CasCopyTree(im));
      doubled.Set(r, c + n,
                  CasMultiplyExpand(im, CasNewIntegerFromInt(doubling == Doubling::kGaussian ? -1 : 2)));
      doubled.Set(r, c, re);
    }
  const std::optional<std::vector<Complex>> own = cas::CasDenseEigenvalues(extended.grid);
  if (!own) return std::nullopt;
  CasNode* real = doubled.Release();
  std::optional<CasNode*> values = CasEigenvaluesFromPolynomial(real, 2 * n);
  CasFreeTree(real);
  if (!values) return std::nullopt;
  // The distinct values, each with how often it came.
  std::vector<Complex> distinct;
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> first;
  bool numbers = true;
  std::uint32_t index = 0;
  for (const CasNode* value : cas::OperandsOf(*values)) {
    const std::optional<Complex> z = ValueOfNode(value);
    if (!z) {
      numbers = false;
      break;
    }
    const auto at = std::find(distinct.begin(), distinct.end(), *z);
    if (at == distinct.end()) {
      distinct.push_back(*z);
      counts.push_back(1);
      first.push_back(index);
    } else {
      ++counts[static_cast<std::size_t>(at - distinct.begin())];
    }
    ++index;
  }
  std::vector<CasNode*> out;
  for (std::size_t k = 0; k < distinct.size() && numbers; ++k) {
    std::optional<std::uint32_t> share;
    if (doubling == Doubling::kGaussian && distinct[k].imag() == 0) {
      // A real value is a root of det(x·I - A) and of its conjugate alike.
      if (counts[k] % 2 == 0) share = counts[k] / 2;
    } else {
      share = ShareOfA(extended.grid, other, *own, distinct, distinct[k], counts[k]);
    }
    if (!share) {
      numbers = false;
      break;
    }
    for (std::uint32_t m = 0; m < *share; ++m) out.push_back(CasCopyOperandAt(*values, first[k]));
  }
  CasFreeTree(*values);
  if (!numbers || out.size() != n) {
    for (CasNode* value : out) CasFreeTree(value);
    return std::nullopt;
  }
  return CasNewNodeOver(kOpList, out);
}

}  // namespace eigen_poly_roots

std::optional<CasNode*> CasEigenvaluesOfGaussianMatrix(const CasNode* matrix, std::uint32_t n) {
  if (matrix == nullptr || !CasIsMatrix(matrix) || n == 0) CasRaiseError(kCasErrInternal);
  return eigen_poly_roots::DoubledEigenvalues(matrix, n, eigen_poly_roots::Doubling::kGaussian);
}

std::optional<CasNode*> CasEigenvaluesOfSqrtTwoMatrix(const CasNode* matrix, std::uint32_t n) {
  if (matrix == nullptr || !CasIsMatrix(matrix) || n == 0) CasRaiseError(kCasErrInternal);
  return eigen_poly_roots::DoubledEigenvalues(matrix, n, eigen_poly_roots::Doubling::kSqrtTwo);
}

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
    if (!CollectFactors(decomposition, x, 1, 0, *factors)) {
      for (Factor& factor : *factors) CasFreeTree(factor.polynomial);
      factors.reset();
    }
    CasFreeTree(decomposition);
  }
  const auto release = [&] {
    if (factors)
      for (Factor& factor : *factors) CasFreeTree(factor.polynomial);
    CasFreeTree(x);
  };
  if (!factors) {
    release();
    return std::nullopt;
  }
  std::uint32_t count = 0;
  for (const Factor& factor : *factors)
    count += static_cast<std::uint32_t>(factor.coefficients.size() - 1) * factor.multiplicity;
  if (count != n) {
    release();
    return std::nullopt;
  }
  std::vector<CasNode*> values;
  for (const Factor& factor : *factors) {
    auto roots = SimpleRoots(factor.coefficients);
    if (!roots) roots = FactoredRoots(factor.polynomial, x);
    if (!roots) roots = ShiftedRoots(factor.polynomial, x, factor.coefficients);
    if (roots) MakeConjugatePairs(*roots);
    if (!roots) {
      for (CasNode* value : values) CasFreeTree(value);
      release();
      return std::nullopt;
    }
    for (const auto& root : *roots)
      for (std::uint32_t k = 0; k < factor.multiplicity; ++k) values.push_back(ValueNode(root));
  }
  release();
  return CasNewNodeOver(kOpList, values);
}

CasNode* CasRefineEigenvalues(CasNode* list, const CasNode* matrix, std::uint32_t n) {
  return eigen_poly_roots::Refine(list, matrix, n);
}

CasNode* CasPolishEigenvalues(CasNode* list, const CasNode* matrix, std::uint32_t n) {
  return eigen_poly_roots::Polish(list, matrix, n);
}
