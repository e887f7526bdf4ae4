/*
 * Carries a matrix of number trees into long double complex arithmetic and finds its eigenvalues
 * there, with estimates of how far they can be trusted. CasExtendedMatrix builds the grid, and
 * CasDenseEigenvalues reduces a copy to Hessenberg form and splits eigenvalues off its lower end
 * by shifted QR steps. CasShakenEigenvalues repeats that on slightly changed grids, and its
 * spectra are what CasValueError and CasClusterMean measure against, so they must come from the
 * same grid. Failure travels as an empty optional, an empty grid or a null list.
 */
#include "backup/algebra/functions/matrix/cas_eigen_dense.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"

namespace cas {
namespace {

// The steps are pooled: n rows get 60·n for the whole spectrum, so one slow value may use what
// quick ones left over.
constexpr int kStepsPerValue = 60;
// Values of a leaf past this many operands deep are not worth the walk.
constexpr int kDepthLimit = 64;

// Walks the exact tree. One operand without a value leaves the whole entry without one, and
// CasExtendedMatrix then falls back on the approximated entry.
std::optional<ExtComplex> Evaluate(const CasNode* x, int depth) {
  if (depth > kDepthLimit) return std::nullopt;
  switch (x->opcode) {
    case kOpInteger:
      if (auto v = CasIntegerLeafValue(x)) return ExtComplex(*v, 0);
      return std::nullopt;
    case kOpReal: {
      const double d = BcdToDouble(x->u.real);
      if (!std::isfinite(d)) return std::nullopt;
      return ExtComplex(d, 0);
    }
    case kOpPi:
      return ExtComplex(std::numbers::pi_v<long double>, 0);
    case kOpE:
      return ExtComplex(std::numbers::e_v<long double>, 0);
    case kOpImagUnit:
      return ExtComplex(0, 1);
    case kOpFraction:
    case kOpComplex: {
      if (x->count != 2) return std::nullopt;
      const auto a = Evaluate(x->u.links.first, depth + 1);
      const auto b = Evaluate(CasSecondOperand(x), depth + 1);
      if (!a || !b) return std::nullopt;
      if (x->opcode == kOpComplex) return *a + ExtComplex(0, 1) * *b;
      if (*b == ExtComplex(0)) return std::nullopt;
      return *a / *b;
    }
    case kOpSum:
    case kOpProduct: {
      ExtComplex value = x->opcode == kOpSum ? 0 : 1;
      for (const CasNode* operand : OperandsOf(x)) {
        const auto v = Evaluate(operand, depth + 1);
        if (!v) return std::nullopt;
        value = x->opcode == kOpSum ? value + *v : value * *v;
      }
      return value;
    }
    case kOpPower: {
      if (x->count != 2) return std::nullopt;
      const auto base = Evaluate(x->u.links.first, depth + 1);
      const auto exponent = Evaluate(CasSecondOperand(x), depth + 1);
      if (!base || !exponent) return std::nullopt;
      // A positive real base goes through the real pow, so the result has an imaginary part of
      // exactly 0.
      if (base->imag() == 0 && exponent->imag() == 0 && base->real() > 0)
        return ExtComplex(std::pow(base->real(), exponent->real()), 0);
      // Small whole exponents are multiplied out, which keeps (-2)^3 at exactly -8; the general
      // complex power goes through logarithm and angle and could leave a tiny imaginary part.
      if (exponent->imag() == 0 && exponent->real() == std::round(exponent->real()) &&
          std::fabs(exponent->real()) <= 64) {
        ExtComplex value = 1;
        for (int k = 0; k < static_cast<int>(std::fabs(exponent->real())); ++k) value *= *base;
        return exponent->real() < 0 ? ExtComplex(1) / value : value;
      }
      // This is the principal branch. The engine may have taken another, which is why
      // CasExtendedMatrix compares the result with the approximated entry.
      return std::pow(*base, *exponent);
    }
    default:
      return std::nullopt;
  }
}

// The engine's 13-digit value of an approximated entry.
std::optional<ExtComplex> Approximated(const CasNode* x) {
  const auto part = [](const CasNode* y) -> std::optional<long double> {
    if (y->opcode == kOpReal) {
      const double d = BcdToDouble(y->u.real);
      if (std::isfinite(d)) return d;
      return std::nullopt;
    }
    // Integers and fractions of integers are accepted beside reals, in case the approximation
    // leaves them as they are.
    if (y->opcode == kOpInteger) return CasIntegerLeafValue(y);
    if (y->opcode == kOpFraction && y->count == 2) {
      const auto n = CasIntegerLeafValue(y->u.links.first);
      const auto d = CasIntegerLeafValue(CasSecondOperand(y));
      if (n && d && *d != 0) return *n / *d;
    }
    return std::nullopt;
  };
  if (x->opcode == kOpComplex && x->count == 2) {
    const auto re = part(x->u.links.first);
    const auto im = part(CasSecondOperand(x));
    if (re && im) return ExtComplex(*re, *im);
    return std::nullopt;
  }
  if (const auto re = part(x)) return ExtComplex(*re, 0);
  return std::nullopt;
}

// The largest absolute value of an entry, 0 for an empty grid; it sets the scale of the rounding
// allowances below.
long double Size(const ExtGrid& a) {
  long double size = 0;
  for (const auto& row : a)
    for (const ExtComplex& x : row) size = std::max(size, std::abs(x));
  return size;
}

// Householder reduction to upper Hessenberg form, in place.
void Hessenberg(ExtGrid& h) {
  const std::size_t n = h.size();
  // Stops at column n - 3, since later columns have nothing below the subdiagonal; a 2 × 2 grid
  // passes unchanged.
  for (std::size_t k = 0; k + 2 < n; ++k) {
    long double norm = 0;
    for (std::size_t i = k + 1; i < n; ++i) norm += std::norm(h[i][k]);
    norm = std::sqrt(norm);
    if (norm == 0) continue;
    const ExtComplex head = h[k + 1][k];
    const ExtComplex phase = std::abs(head) == 0 ? ExtComplex(1) : head / std::abs(head);
    std::vector<ExtComplex> v(n, 0);
    for (std::size_t i = k + 1; i < n; ++i) v[i] = h[i][k];
    // Adding the norm in the head's own direction avoids cancellation. A column part (3, 4) has
    // norm 5, so v = (8, 4) and v*·v = 80, and the reflection turns the part into (-5, 0).
    v[k + 1] += phase * norm;
    long double vv = 0;
    for (std::size_t i = k + 1; i < n; ++i) vv += std::norm(v[i]);
    if (vv == 0) continue;
    // H := P·H·P with P = I - 2·v·v*/(v*·v).
    for (std::size_t j = 0; j < n; ++j) {
      ExtComplex s = 0;
      for (std::size_t i = k + 1; i < n; ++i) s += std::conj(v[i]) * h[i][j];
      s *= 2.0L / vv;
      for (std::size_t i = k + 1; i < n; ++i) h[i][j] -= v[i] * s;
    }
    // Multiplying by P from the right as well makes this a similarity, which keeps the
    // eigenvalues. v is zero up to index k, so column k and its new zeros are not touched.
    for (std::size_t i = 0; i < n; ++i) {
      ExtComplex s = 0;
      for (std::size_t j = k + 1; j < n; ++j) s += h[i][j] * v[j];
      s *= 2.0L / vv;
      for (std::size_t j = k + 1; j < n; ++j) h[i][j] -= s * std::conj(v[j]);
    }
    // Rounding leaves small remainders here. They are set to exact zeros because QrStep skips
    // these places and takes them for zero.
    for (std::size_t i = k + 2; i < n; ++i) h[i][k] = 0;
  }
}

// The eigenvalue of the trailing 2 × 2 block nearer its last diagonal entry.
ExtComplex WilkinsonShift(ExtComplex a, ExtComplex b, ExtComplex c, ExtComplex d) {
  // With a = d = 2 and b = c = 1, half is 0 and root is 1, giving 3 and 1; both lie equally near
  // d, and a tie takes the second, 1.
  const ExtComplex half = (a - d) / 2.0L;
  const ExtComplex root = std::sqrt(half * half + b * c);
  const ExtComplex one = (a + d) / 2.0L + root;
  const ExtComplex two = (a + d) / 2.0L - root;
  return std::abs(one - d) < std::abs(two - d) ? one : two;
}

// A unitary 2 × 2 turn with real c and complex s, c² + |s|² = 1, taking (x, y) to (c·x + s·y,
// -conj(s)·x + c·y). The defaults are the identity.
struct Rotation {
  long double c = 1;
  ExtComplex s = 0;
};

// Picks the turn that makes the second component zero: a = 3, b = 4 gives c = 0.6 and s = 0.8, so
// the pair becomes (5, 0). A zero a has no phase to divide out, so b is simply moved up.
Rotation RotationFor(ExtComplex a, ExtComplex b) {
  const long double r = std::hypot(std::abs(a), std::abs(b));
  if (r == 0) return {};
  if (std::abs(a) == 0) return {0, 1};
  return {std::abs(a) / r, a / std::abs(a) * std::conj(b) / r};
}

// One shifted QR step on the window lo..hi of the Hessenberg matrix.
void QrStep(ExtGrid& h, std::size_t lo, std::size_t hi, ExtComplex shift) {
  // Only the window is updated, not the rows above it or the columns to its right. That is enough
  // for eigenvalues, since the zero subdiagonal at its edge makes the matrix block triangular, but
  // h is no longer similar to the input as a whole.
  for (std::size_t k = lo; k <= hi; ++k) h[k][k] -= shift;
  std::vector<Rotation> rotations;
  for (std::size_t k = lo; k < hi; ++k) {
    const Rotation g = RotationFor(h[k][k], h[k + 1][k]);
    rotations.push_back(g);
    for (std::size_t j = k; j <= hi; ++j) {
      const ExtComplex x = h[k][j];
      const ExtComplex y = h[k + 1][j];
      h[k][j] = g.c * x + g.s * y;
      h[k + 1][j] = -std::conj(g.s) * x + g.c * y;
    }
  }
  // The left turns must all be done before the right ones: they make the window triangular (R),
  // and the conjugate turns then form R·Q, which has the window's eigenvalues and is Hessenberg
  // again.
  for (std::size_t k = lo; k < hi; ++k) {
    const Rotation& g = rotations[k - lo];
    for (std::size_t i = lo; i <= std::min(hi, k + 2); ++i) {
      const ExtComplex x = h[i][k];
      const ExtComplex y = h[i][k + 1];
      h[i][k] = x * g.c + y * std::conj(g.s);
      h[i][k + 1] = -x * g.s + y * g.c;
    }
  }
  for (std::size_t k = lo; k <= hi; ++k) h[k][k] += shift;
}

// A deterministic spread of signs and sizes in [-1, 1] for the probe.
long double Pattern(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  // The upper 24 bits are used, as the low bits of such a generator repeat after short periods.
  // They run from 0 to 2^24 - 1, so 2^23 maps to 0 and the result stays below 1.
  return static_cast<long double>(state >> 8) / static_cast<long double>(1u << 23) - 1.0L;
}

// Averages the k values nearest to centre, or all of them where there are fewer: of 1, 1.1 and 5
// around 1 with k = 2 it gives 1.05. k and the list must not be empty, or the division is by zero;
// CasClusterMean checks this for the grid's own values.
ExtComplex MeanNear(const std::vector<ExtComplex>& values, ExtComplex centre, std::size_t k) {
  std::vector<ExtComplex> sorted(values);
  std::sort(sorted.begin(), sorted.end(),
            [&](ExtComplex a, ExtComplex b) { return std::abs(a - centre) < std::abs(b - centre); });
  ExtComplex sum = 0;
  for (std::size_t i = 0; i < k && i < sorted.size(); ++i) sum += sorted[i];
  return sum / static_cast<long double>(std::min(k, sorted.size()));
}

}  // namespace

ExtendedMatrix CasExtendedMatrix(const CasNode* matrix) {
  ExtendedMatrix out;
  if (matrix == nullptr || !CasIsMatrix(matrix)) return out;
  // Approximation works on a copy, so the caller's tree stays exact and can be walked beside the
  // approximated one, entry by entry.
  CasNode* approximated = CasApproximate(CasCopyTree(matrix));
  // Failures below clear this flag instead of returning, so that the approximated tree is freed on
  // every path.
  bool ok = CasIsMatrix(approximated) && CasMatrixRowCount(approximated) == CasMatrixRowCount(matrix);
  if (ok) {
    std::vector<const CasNode*> exactRows = OperandsOf(matrix);
    std::vector<const CasNode*> rows = OperandsOf(approximated);
    for (std::size_t r = 0; r < rows.size() && ok; ++r) {
      std::vector<const CasNode*> exact = OperandsOf(exactRows[r]);
      std::vector<const CasNode*> coarse = OperandsOf(rows[r]);
      if (exact.size() != coarse.size()) ok = false;
      std::vector<ExtComplex> values;
      for (std::size_t c = 0; c < coarse.size() && ok; ++c) {
        const std::optional<ExtComplex> rough = Approximated(coarse[c]);
        if (!rough) {
          ok = false;
          break;
        }
        // The exact entry is evaluated, then held against the rough one. The allowance is relative
        // above size 1 and absolute below: 1e-8 for an entry of 1000, 1e-11 for one of 0.001.
        const std::optional<ExtComplex> fine = Evaluate(exact[c], 0);
        // The extended value stands only where it is the engine's value.
        if (fine && std::isfinite(fine->real()) && std::isfinite(fine->imag()) &&
            std::abs(*fine - *rough) <= 1e-11L * std::max<long double>(1, std::abs(*rough))) {
          values.push_back(*fine);
        } else {
          values.push_back(*rough);
          out.coarse = true;
        }
      }
      out.grid.push_back(std::move(values));
    }
  }
  CasFreeTree(approximated);
  // Drops the rows gathered before the failure, since callers recognise it by the empty grid.
  if (!ok) out = ExtendedMatrix{};
  return out;
}

// Works on its own copy h. hi is the last row of the part still unsolved; each pass looks upwards
// for a negligible subdiagonal entry, then either takes off one value at hi or does one QR step on
// lo..hi.
std::optional<std::vector<ExtComplex>> CasDenseEigenvalues(ExtGrid h) {
  const std::size_t n = h.size();
  for (const auto& row : h)
    if (row.size() != n) return std::nullopt;
  std::vector<ExtComplex> values;
  if (n == 0) return values;
  Hessenberg(h);
  // An absolute limit beside the relative one: between two zero diagonal entries the relative
  // limit is 0, which a tiny subdiagonal entry would never meet.
  const long double floor = LDBL_MIN / LDBL_EPSILON;
  std::size_t hi = n - 1;
  int idle = 0;
  int budget = kStepsPerValue * static_cast<int>(n);
  for (;;) {
    CasPollBreak();
    if (hi == 0) {
      values.push_back(h[0][0]);
      break;
    }
    std::size_t lo = hi;
    while (lo > 0) {
      const long double size = std::abs(h[lo][lo]) + std::abs(h[lo - 1][lo - 1]);
      if (std::abs(h[lo][lo - 1]) <= LDBL_EPSILON * size || std::abs(h[lo][lo - 1]) < floor) {
        // An exact zero cuts the matrix here, so the window below can be iterated alone.
        h[lo][lo - 1] = 0;
        break;
      }
      --lo;
    }
    // A window of one row has settled, and its diagonal entry is an eigenvalue. hi is at least 1
    // here, so the decrement cannot wrap.
    if (lo == hi) {
      values.push_back(h[hi][hi]);
      --hi;
      idle = 0;
      continue;
    }
    // Running out of steps discards the values already found; callers get a full spectrum or none.
    if (--budget < 0) return std::nullopt;
    ++idle;
    ExtComplex shift = WilkinsonShift(h[hi - 1][hi - 1], h[hi - 1][hi], h[hi][hi - 1], h[hi][hi]);
    // A stalled window gets an exceptional shift off its usual value.
    if (idle % 11 == 0) {
      // Without this some matrices never settle. One that cycles three unit vectors has a usual
      // shift of 0, and steps with it change only the phases of its entries. A last subdiagonal
      // entry of size 0.4 moves the shift by 0.3 + 0.2i.
      const long double kick = std::abs(h[hi][hi - 1]);
      shift = h[hi][hi] + ExtComplex(0.75L * kick, 0.5L * kick);
    }
    QrStep(h, lo, hi, shift);
  }
  for (const ExtComplex& z : values)
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return std::nullopt;
  return values;
}

std::optional<ShakenSpectra> CasShakenEigenvalues(const ExtendedMatrix& a) {
  // An entry of 13 digits is off by up to half a unit of its last digit;
  // an extended one by a few units of a long double's.
  const long double uncertainty = a.coarse ? 5e-13L : 1e-16L;
  ShakenSpectra out;
  // The fixed seed makes results repeatable, and the state runs on through both probes, so the
  // second shakes the entries differently.
  std::uint32_t state = 0x2545F491u;
  for (int probe = 0; probe < 2; ++probe) {
    // Each entry is scaled, not shifted, so zeros stay zero and a triangular grid stays
    // triangular. A coarse entry of 2 moves by at most 1e-12.
    ExtGrid shaken = a.grid;
    for (auto& row : shaken)
      for (ExtComplex& x : row) x *= 1.0L + uncertainty * Pattern(state);
    std::optional<std::vector<ExtComplex>> moved = CasDenseEigenvalues(shaken);
    if (!moved) return std::nullopt;
    out.push_back(std::move(*moved));
  }
  return out;
}

long double CasValueError(const ExtendedMatrix& a, const ShakenSpectra& shaken, ExtComplex z) {
  // A floor of rounding size, so that shaken values which happen to fall on z do not claim an
  // error of zero. Beyond it the worse spectrum decides: distances 1e-9 and 3e-9 give 3e-9.
  long double error = 16 * LDBL_EPSILON * std::max(Size(a.grid), std::abs(z));
  for (const auto& spectrum : shaken) {
    long double nearest = std::numeric_limits<long double>::infinity();
    for (const ExtComplex& w : spectrum) nearest = std::min(nearest, std::abs(w - z));
    error = std::max(error, nearest);
  }
  return error;
}

std::optional<ClusterMean> CasClusterMean(const ExtendedMatrix& a, const std::vector<ExtComplex>& eigenvalues,
                                          const ShakenSpectra& shaken, ExtComplex centre, std::size_t k) {
  if (k == 0 || eigenvalues.size() < k) return std::nullopt;
  const ExtComplex mean = MeanNear(eigenvalues, centre, k);
  long double error = 16 * LDBL_EPSILON * std::max(Size(a.grid), std::abs(mean));
  // The shaken values are gathered around the mean, not around centre. For a Jordan block of size
  // 2 at 1, a change of 1e-16 in its zero corner moves the values to 1 ± 1e-8, yet their mean
  // stays 1.
  for (const auto& spectrum : shaken) error = std::max(error, std::abs(MeanNear(spectrum, mean, k) - mean));
  return ClusterMean{mean, error};
}

// Needs `from` inside the grid. Equal sizes keep the entry met first, and a remainder of zeros
// gives (from, from).
std::pair<std::size_t, std::size_t> CasCompletePivot(const ExtGrid& m, std::size_t from) {
  std::size_t pr = from;
  std::size_t pc = from;
  for (std::size_t r = from; r < m.size(); ++r)
    for (std::size_t c = from; c < m[r].size(); ++c)
      if (std::abs(m[r][c]) > std::abs(m[pr][pc])) {
        pr = r;
        pc = c;
      }
  return {pr, pc};
}

std::size_t CasClusterEigenvectorCount(const ExtGrid& a, ExtComplex centre, long double spread) {
  const std::size_t n = a.size();
  ExtGrid m = a;
  for (std::size_t i = 0; i < n; ++i) m[i][i] -= centre;
  // With a spread of 1e-8 and a largest entry of 5, pivots up to 5e-7 count as zero.
  const long double tolerance = 10 * std::max(spread, LDBL_EPSILON) * std::max<long double>(1, Size(a));
  std::size_t rank = 0;
  for (; rank < n; ++rank) {
    // The pivot is the largest entry left, so once it is negligible all the rest is, and the rank
    // is known. For rows (2, 1), (0, 2) around 2 one pivot of 1 is found and the count is 1; for
    // twice the identity none is, and the count is 2.
    const auto [pr, pc] = CasCompletePivot(m, rank);
    if (std::abs(m[pr][pc]) <= tolerance) break;
    std::swap(m[rank], m[pr]);
    // Swapping columns reorders the unknowns but keeps the rank, so the order need not be
    // recorded.
    for (auto& row : m) std::swap(row[rank], row[pc]);
    for (std::size_t r = rank + 1; r < n; ++r) {
      const ExtComplex f = m[r][rank] / m[rank][rank];
      for (std::size_t c = rank; c < n; ++c) m[r][c] -= f * m[rank][c];
    }
  }
  return n - rank;
}

CasNode* CasDenseEigenvalueList(const CasNode* matrix) {
  const ExtendedMatrix a = CasExtendedMatrix(matrix);
  if (a.grid.empty()) return nullptr;
  const std::optional<std::vector<ExtComplex>> values = CasDenseEigenvalues(a.grid);
  if (!values) return nullptr;
  const auto leaf = [](long double x) {
    BcdReal real;
    BcdFromDouble(static_cast<double>(x), real);
    return CasNewRealLeaf(real);
  };
  std::vector<CasNode*> out;
  // Only an imaginary part of exactly 0 gives a real leaf; one left by rounding, however small,
  // gives a complex literal.
  for (const ExtComplex& z : *values)
    out.push_back(z.imag() == 0 ? leaf(z.real()) : CasNewBinaryConst(kOpComplex, leaf(z.real()), leaf(z.imag())));
  return CasNewNodeOver(kOpList, out);
}

std::optional<long double> CasIntegerLeafValue(const CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpInteger || leaf->u.integer == nullptr) return std::nullopt;
  const BigInt* big = leaf->u.integer;
  if (BigIsSpecial(big)) return std::nullopt;
  long double value = 0;
  const std::uint8_t* magnitude = BigMagnitude(big);
  // The magnitude is read from its last, most significant byte down: bytes 44, 1 give 1·256 + 44 =
  // 300. Long integers are rounded to a long double, and one too large becomes infinite and is
  // refused below.
  for (int i = BigLength(big) - 1; i >= 0; --i) value = value * 256 + magnitude[i];
  if (!std::isfinite(value)) return std::nullopt;
  return BigIsNegative(big) ? -value : value;
}

}  // namespace cas
