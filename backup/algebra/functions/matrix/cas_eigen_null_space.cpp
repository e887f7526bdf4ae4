/*
 * Reads expression trees into complex doubles, does linear algebra on them and writes columns back
 * as lists of number leaves. One group of functions works on a matrix that already has the
 * eigenvalue subtracted: a test of a given column and a search of the null space. The other takes
 * the plain grid and the value apart and does the subtraction itself in long double, for the
 * residual and the inverse iteration. Earlier columns handed in are made orthonormal first, so
 * that a new column can be measured by what they leave of it. No state is kept between calls, and
 * input trees are only read, except the column that CasRealColumn takes over.
 */
#include "backup/algebra/functions/matrix/cas_eigen_null_space.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>

#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

using Complex = std::complex<double>;
using Vector = std::vector<Complex>;

// Entries printed as zero: far below any digit a 13-digit result shows.
constexpr double kNegligible = 1e-13;
// The numeric iteration settles to 10^-6: values closer than that may be
// one eigenvalue of several multiplicities, split by the iteration.
constexpr double kSameEigenvalue = 1e-6;

// Accepts a real leaf alone: an integer or a fraction gives nothing here, which is why ComplexOf
// approximates the tree first. Infinite and NaN doubles are turned away, so the sums that follow
// start from finite numbers.
std::optional<double> RealOf(const CasNode* x) {
  if (x == nullptr || x->opcode != kOpReal) return std::nullopt;
  const double d = BcdToDouble(x->u.real);
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<Complex> ComplexOf(const CasNode* tree) {
  // The approximation gets a copy, which leaves the caller's tree as it was; its result is freed
  // below once the digits sit in plain doubles.
  CasNode* x = CasApproximate(CasCopyTree(tree));
  std::optional<Complex> value;
  // A complex node with a part that is no real leaf ends with no value, as the branch for a lone
  // real is then not tried.
  if (x->opcode == kOpComplex && x->count == 2) {
    const std::optional<double> re = RealOf(x->u.links.first);
    const std::optional<double> im = RealOf(CasSecondOperand(x));
    if (re && im) value = Complex(*re, *im);
  } else if (const std::optional<double> re = RealOf(x)) {
    value = Complex(*re, 0);
  }
  CasFreeTree(x);
  return value;
}

bool ReadMatrix(const cas::MatrixGrid& m, std::vector<Vector>* rows) {
  const std::uint32_t n = m.Rows();
  rows->assign(n, Vector(m.Columns()));
  // The grid counts from 1 and the vectors from 0. One unreadable entry stops the reading with
  // rows partly filled, so they may be used only when true is returned.
  for (std::uint32_t r = 1; r <= n; ++r)
    for (std::uint32_t c = 1; c <= m.Columns(); ++c) {
      const std::optional<Complex> value = ComplexOf(m.At(r, c));
      if (!value) return false;
      (*rows)[r - 1][c - 1] = *value;
    }
  return true;
}

bool ReadVector(const CasNode* list, std::size_t n, Vector* v) {
  // The length must match exactly, because callers index v by the matrix size without testing
  // again.
  if (list == nullptr || list->count != n) return false;
  v->clear();
  for (const CasNode* entry : cas::OperandsOf(list)) {
    const std::optional<Complex> value = ComplexOf(entry);
    if (!value) return false;
    v->push_back(*value);
  }
  return true;
}

double Tolerance(const std::vector<Vector>& rows, int mode) {
  // Starting at 1 keeps the tolerance from shrinking with small entries: in mode 2 a largest entry
  // of 250 gives 2.5·10^-8, while entries all below 1 give 10^-10.
  double largest = 1;
  for (const Vector& row : rows)
    for (const Complex& x : row) largest = std::max(largest, std::abs(x));
  return (mode == 2 ? 1e-10 : 1e-6) * largest;
}

double Norm(const Vector& v) {
  double s = 0;
  // std::norm is the squared modulus, hence the root at the end: (3, 4i) gives 5.
  for (const Complex& x : v) s += std::norm(x);
  return std::sqrt(s);
}

// v minus its parts along the orthonormal vectors.
Vector Project(Vector v, const std::vector<Vector>& basis) {
  for (const Vector& e : basis) {
    // The product is taken with v as the vectors before have already reduced it, which loses less
    // to rounding than using the first v throughout. The conjugate matters: without it e = (1,
    // i)/sqrt(2) would have the product 0 with itself.
    Complex dot = 0;
    for (std::size_t i = 0; i < v.size(); ++i) dot += std::conj(e[i]) * v[i];
    for (std::size_t i = 0; i < v.size(); ++i) v[i] -= dot * e[i];
  }
  return v;
}

// One basis vector per free column of the reduced row echelon form.
std::vector<Vector> NullSpaceBasis(std::vector<Vector> a, double tolerance) {
  const std::size_t n = a.size();
  std::vector<std::size_t> pivotColumns;
  std::vector<std::size_t> freeColumns;
  std::size_t row = 0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t best = row;
    for (std::size_t r = row; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[best][c])) best = r;
    // A column with nothing above the tolerance from this row down gets no pivot. The row index
    // stays put, so the next column looks for its pivot in the same row.
    if (row >= n || std::abs(a[best][c]) <= tolerance) {
      freeColumns.push_back(c);
      continue;
    }
    std::swap(a[row], a[best]);
    // A copy, not a reference: the division below turns a[row][c] into 1, and the entries after it
    // still need the old value.
    const Complex pivot = a[row][c];
    for (Complex& x : a[row]) x /= pivot;
    // Rows above the pivot are cleared as well as those below, so that the basis can be read off
    // without back substitution.
    for (std::size_t r = 0; r < n; ++r) {
      if (r == row) continue;
      const Complex f = a[r][c];
      for (std::size_t k = 0; k < n; ++k) a[r][k] -= f * a[row][k];
    }
    pivotColumns.push_back(c);
    ++row;
  }
  std::vector<Vector> basis;
  for (const std::size_t f : freeColumns) {
    Vector x(n, 0);
    x[f] = 1;
    // Row i reads x[pivot i] + a[i][f]·x[f] = 0 with the other free entries at 0. Rows (1, 0, 2)
    // and (0, 1, -3) with column 2 free give x = (-2, 3, 1).
    for (std::size_t i = 0; i < pivotColumns.size(); ++i) x[pivotColumns[i]] = -a[i][f];
    basis.push_back(x);
  }
  return basis;
}

using PreciseComplex = std::complex<long double>;
using PreciseVector = std::vector<PreciseComplex>;

// Steps of inverse iteration: each shrinks the share of another eigenvalue
// by the ratio of the distances, at least 10^3 for values known to 10
// digits and 10^-7 apart.
constexpr int kInverseSteps = 4;

// The solution of m·y = b by elimination with pivoting by magnitude. At an
// eigenvalue known to every digit m is singular to the last bit; a pivot
// below the floor is taken as the floor, which only makes y larger along
// the vector sought.
PreciseVector SolveNearlySingular(std::vector<PreciseVector> m, PreciseVector b, long double floor) {
  const std::size_t n = m.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t best = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::abs(m[r][c]) > std::abs(m[best][c])) best = r;
    std::swap(m[c], m[best]);
    // The right side moves along with the rows; otherwise y would solve a different system.
    std::swap(b[c], b[best]);
    // The floor must be above zero, since this pivot is a divisor both in the elimination and in
    // the back substitution.
    if (std::abs(m[c][c]) < floor) m[c][c] = floor;
    for (std::size_t r = c + 1; r < n; ++r) {
      const PreciseComplex f = m[r][c] / m[c][c];
      if (f == PreciseComplex(0)) continue;
      for (std::size_t k = c; k < n; ++k) m[r][k] -= f * m[c][k];
      b[r] -= f * b[c];
    }
  }
  PreciseVector y(n);
  // The index is unsigned, so it is tested before it is lowered: the loop runs from n - 1 down to
  // 0 and skips an empty system.
  for (std::size_t i = n; i-- > 0;) {
    PreciseComplex s = b[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= m[i][k] * y[k];
    y[i] = s / m[i][i];
  }
  return y;
}

long double PreciseNorm(const PreciseVector& v) {
  long double s = 0;
  for (const PreciseComplex& x : v) s += std::norm(x);
  return std::sqrt(s);
}

CasNode* RealLeaf(double value) {
  BcdReal x;
  // Noise such as 4·10^-17 becomes a true zero, so it does not show up as a tiny entry in the
  // column.
  BcdFromDouble(std::abs(value) < kNegligible ? 0.0 : value, x);
  return CasNewRealLeaf(x);
}

CasNode* NumberNode(const Complex& x) {
  // An entry like 0.6 + 3·10^-15·i becomes a real leaf, and read back by ComplexOf it has an
  // imaginary part of exactly zero.
  if (std::abs(x.imag()) < kNegligible) return RealLeaf(x.real());
  return CasNewBinaryConst(kOpComplex, RealLeaf(x.real()), RealLeaf(x.imag()));
}

}  // namespace

bool CasIsNullVectorWithin(const cas::MatrixGrid& m, const CasNode* column, int mode) {
  std::vector<Vector> rows;
  Vector v;
  if (!ReadMatrix(m, &rows) || !ReadVector(column, rows.size(), &v)) return true;
  const double norm = Norm(v);
  // Every matrix sends the zero vector to zero, so it would pass the test below without being an
  // eigenvector.
  if (norm == 0) return false;
  // Scaling by the length makes the verdict the same for a column and for any multiple of it.
  const double tolerance = Tolerance(rows, mode) * norm;
  for (const Vector& row : rows) {
    Complex s = 0;
    // Needs a square m: the row is indexed by the column's length, which was matched to the number
    // of rows.
    for (std::size_t k = 0; k < v.size(); ++k) s += row[k] * v[k];
    if (std::abs(s) > tolerance) return false;
  }
  return true;
}

CasNode* CasNullSpaceColumn(const cas::MatrixGrid& m, const std::vector<const CasNode*>& earlier, int mode) {
  std::vector<Vector> rows;
  if (m.Rows() == 0 || m.Columns() != m.Rows() || !ReadMatrix(m, &rows)) return nullptr;
  const std::vector<Vector> basis = NullSpaceBasis(rows, Tolerance(rows, mode));
  if (basis.empty()) return nullptr;
  // The earlier columns of the same eigenvalue, made orthonormal.
  std::vector<Vector> taken;
  for (const CasNode* column : earlier) {
    Vector v;
    // An earlier column that cannot be read is left out and does not stop the search.
    if (!ReadVector(column, rows.size(), &v)) continue;
    v = Project(v, taken);
    const double norm = Norm(v);
    // What is left of a column that depends on those already taken is mostly rounding; brought to
    // unit length, it would count as a direction of its own.
    if (norm < 1e-6) continue;
    for (Complex& x : v) x /= norm;
    taken.push_back(v);
  }
  // The basis vector with the most left after the earlier columns are
  // taken out; when the null space is used up, the first one as it is.
  Vector chosen = basis.front();
  double most = 1e-6;
  for (const Vector& b : basis) {
    Vector rest = Project(b, taken);
    // The share is relative, as basis vectors differ in length. Norm(b) is at least 1 because the
    // entry of its free column is 1. With (1, 0, 0) taken, (1, 0, 0) has share 0 and (0, 1, 1) has
    // share 1, so the second is chosen.
    const double share = Norm(rest) / Norm(b);
    if (share > most) {
      most = share;
      chosen = rest;
    }
  }
  // Unit length, and the largest entry real and positive, so that the same
  // space always gives the same column.
  std::size_t largest = 0;
  // The strict comparison keeps the first of equally large entries.
  for (std::size_t i = 0; i < chosen.size(); ++i)
    if (std::abs(chosen[i]) > std::abs(chosen[largest])) largest = i;
  // The first quotient turns the largest entry onto the positive real axis, the norm sets the
  // length. For (-3, 4i) the scale is -i/5 and the column becomes (0.6i, 0.8).
  const Complex scale = std::abs(chosen[largest]) / chosen[largest] / Norm(chosen);
  std::vector<CasNode*> entries;
  for (const Complex& x : chosen) entries.push_back(NumberNode(x * scale));
  return CasNewNodeOver(kOpList, entries);
}

long double CasEigenvectorResidual(const cas::ExtGrid& a, const CasNode* lambda, const CasNode* column) {
  const std::optional<Complex> value = ComplexOf(lambda);
  Vector v;
  if (!value || !ReadVector(column, a.size(), &v)) return std::numeric_limits<long double>::infinity();
  const PreciseComplex shift(value->real(), value->imag());
  long double largest = 1;
  long double worst = 0;
  long double length = 0;
  for (const Complex& x : v) length += std::norm(PreciseComplex(x.real(), x.imag()));
  for (std::size_t r = 0; r < a.size(); ++r) {
    // Row r of (A - lambda·I)·v, begun with the diagonal shift. For A = diag(2, 3), lambda = 2.3
    // and v = (1, 0) the worst row is 0.3, and over the largest entry 3 the residual is 0.1.
    PreciseComplex s = -shift * PreciseComplex(v[r].real(), v[r].imag());
    for (std::size_t c = 0; c < a.size(); ++c) {
      s += a[r][c] * PreciseComplex(v[c].real(), v[c].imag());
      largest = std::max(largest, std::abs(a[r][c]));
    }
    worst = std::max(worst, std::abs(s));
  }
  // length still holds the sum of squares here. A zero column would otherwise divide by zero; as
  // infinity it compares worse than any finite residual.
  if (length == 0) return std::numeric_limits<long double>::infinity();
  return worst / (largest * std::sqrt(length));
}

std::optional<cas::ExtComplex> CasEigenvalueNumber(const CasNode* lambda) {
  // The number passes through doubles, so the extended type adds no digits to what the tree holds.
  const std::optional<Complex> value = ComplexOf(lambda);
  if (!value) return std::nullopt;
  return cas::ExtComplex(value->real(), value->imag());
}

CasNode* CasInverseIterationColumn(const cas::ExtGrid& a, const CasNode* lambda,
                                   const std::vector<const CasNode*>& earlier) {
  const std::optional<cas::ExtComplex> value = CasEigenvalueNumber(lambda);
  if (!value) return nullptr;
  return CasInverseIterationAt(a, *value, earlier);
}

namespace {

// Inverse iteration at value from a start that leaves out the earlier
// columns where that leaves something. With `settle` it runs until a step
// moves the vector by less than kSettled (at most kSettleSteps) and gives
// nothing when it never does: a vector still turning is a mix of the
// value's vector and a near one's.
constexpr int kSettleSteps = 16;
constexpr long double kSettled = 1e-13L;

CasNode* InverseIteration(const cas::ExtGrid& a, cas::ExtComplex value, const std::vector<const CasNode*>& earlier,
                          bool settle) {
  const std::size_t n = a.size();
  if (n == 0) return nullptr;
  // A copy becomes A - value·I; a grid that is not square gives null before anything is solved.
  std::vector<PreciseVector> m(a);
  long double largest = 0;
  for (std::size_t r = 0; r < n; ++r) {
    if (m[r].size() != n) return nullptr;
    m[r][r] -= PreciseComplex(value.real(), value.imag());
    for (const PreciseComplex& x : m[r]) largest = std::max(largest, std::abs(x));
  }
  // The maximum with 1 keeps the floor positive even when the shifted matrix is all zeros.
  const long double floor = std::max(largest, 1.0L) * LDBL_EPSILON;
  // A start with a share of every direction, less the earlier columns
  // where that leaves something.
  Vector start(n);
  // A fixed, uneven start (1, 1.63, 2.26, 1.04, ...) makes the same input give the same column.
  for (std::size_t i = 0; i < n; ++i)
    start[i] = 1.0 + 0.37 * static_cast<double>((i * 7) % 5) - 0.11 * static_cast<double>(i);
  std::vector<Vector> taken;
  for (const CasNode* column : earlier) {
    Vector v;
    if (!ReadVector(column, n, &v)) continue;
    v = Project(v, taken);
    const double norm = Norm(v);
    if (norm < 1e-6) continue;
    for (Complex& x : v) x /= norm;
    taken.push_back(v);
  }
  const Vector rest = Project(start, taken);
  // When the earlier columns span nearly the whole space, the rest is mostly rounding, and the
  // full start is used instead.
  if (Norm(rest) > 1e-3 * Norm(start)) start = rest;
  PreciseVector v(n);
  // The start is not of unit length, so with two or more entries and no earlier columns the first
  // step always counts as a move, and settling takes at least a second one.
  for (std::size_t i = 0; i < n; ++i) v[i] = PreciseComplex(start[i].real(), start[i].imag());
  bool settled = !settle;
  // Without settle the flag is true from the outset but does not end the loop, so all
  // kInverseSteps run; with settle the loop ends at the first step that hardly moves.
  for (int step = 0; step < (settle ? kSettleSteps : kInverseSteps) && !(settle && settled); ++step) {
    CasPollBreak();
    // m and v go in by value, so each step eliminates afresh from the unchanged shifted matrix.
    PreciseVector y = SolveNearlySingular(m, v, floor);
    const long double norm = PreciseNorm(y);
    if (!std::isfinite(norm) || norm == 0) return nullptr;
    // The step's change, its phase taken out.
    PreciseComplex dot = 0;
    for (std::size_t i = 0; i < n; ++i) dot += std::conj(v[i]) * y[i];
    // A solve can flip or turn the vector without changing its direction as an eigenvector. A
    // product of -5 gives the phase -1, so moved measures only a real change.
    const PreciseComplex phase = !settle || std::abs(dot) == 0 ? PreciseComplex(1) : std::abs(dot) / dot;
    long double moved = 0;
    for (std::size_t i = 0; i < n; ++i) {
      y[i] = y[i] * phase / norm;
      moved += std::norm(y[i] - v[i]);
    }
    if (settle) settled = std::sqrt(moved) < kSettled;
    v = y;
  }
  if (!settled) return nullptr;
  // Unit length, and the largest entry real and positive, as the null
  // space's columns are.
  std::size_t top = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (std::abs(v[i]) > std::abs(v[top])) top = i;
  // No division by the length: every step has already scaled v to unit length.
  const PreciseComplex scale = std::abs(v[top]) / v[top];
  std::vector<CasNode*> entries;
  for (const PreciseComplex& x : v) {
    const PreciseComplex y = x * scale;
    entries.push_back(NumberNode(Complex(static_cast<double>(y.real()), static_cast<double>(y.imag()))));
  }
  return CasNewNodeOver(kOpList, entries);
}

}  // namespace

// Runs the fixed number of steps and returns the column without judging whether it has settled.
CasNode* CasInverseIterationAt(const cas::ExtGrid& a, cas::ExtComplex value,
                               const std::vector<const CasNode*>& earlier) {
  return InverseIteration(a, value, earlier, false);
}

CasNode* CasSettledInverseIterationAt(const cas::ExtGrid& a, cas::ExtComplex value) {
  return InverseIteration(a, value, {}, true);
}

CasNode* CasColumnOf(const std::vector<cas::ExtComplex>& v) {
  if (v.empty()) return nullptr;
  long double length = 0;
  std::size_t top = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    length += std::norm(v[i]);
    if (std::abs(v[i]) > std::abs(v[top])) top = i;
  }
  // Written as a negated comparison so that a NaN length is refused along with zero; an overflow
  // to infinity is caught by the second test.
  if (!(length > 0) || !std::isfinite(length)) return nullptr;
  // For (3, -4) the scale is -1/5, which gives (-0.6, 0.8).
  const PreciseComplex scale = std::abs(v[top]) / v[top] / std::sqrt(length);
  std::vector<CasNode*> entries;
  for (const cas::ExtComplex& x : v) {
    const PreciseComplex y = x * scale;
    entries.push_back(NumberNode(Complex(static_cast<double>(y.real()), static_cast<double>(y.imag()))));
  }
  return CasNewNodeOver(kOpList, entries);
}

// The caller must go on with the returned pointer only: it is either the column itself or a new
// one, in which case the old column has been freed.
CasNode* CasRealColumn(const cas::ExtGrid& a, const CasNode* lambda, const std::vector<const CasNode*>& earlier,
                       CasNode* column) {
  for (const auto& row : a)
    for (const cas::ExtComplex& x : row)
      if (x.imag() != 0) return column;
  const std::optional<Complex> value = ComplexOf(lambda);
  Vector v;
  if (a.empty() || !value || value->imag() != 0 || !ReadVector(column, a.size(), &v)) return column;
  bool real = true;
  for (const Complex& x : v) real = real && x.imag() == 0;
  if (real) return column;
  std::vector<Vector> taken;
  for (const CasNode* other : earlier) {
    Vector e;
    // Here an unreadable earlier column ends the attempt, since the plane could not be shared out
    // without knowing what it holds.
    if (!ReadVector(other, v.size(), &e)) return column;
    // Only the real parts of the earlier columns count, as the result is to be real too.
    for (Complex& x : e) x = Complex(x.real(), 0);
    e = Project(e, taken);
    const double norm = Norm(e);
    if (norm < 1e-6) continue;
    for (Complex& x : e) x /= norm;
    taken.push_back(e);
  }
  Vector parts[2];
  for (const Complex& x : v) {
    parts[0].emplace_back(x.real(), 0);
    parts[1].emplace_back(x.imag(), 0);
  }
  Vector best;
  double longest = 0;
  for (const Vector& part : parts) {
    // For the column (0.8, 0.6i) the parts are (0.8, 0) and (0, 0.6). With no earlier column the
    // first is longer and gives (1, 0); with (1, 0) taken nothing of it is left, and the second
    // gives (0, 1).
    const Vector rest = Project(part, taken);
    if (Norm(rest) > longest) {
      longest = Norm(rest);
      best = rest;
    }
  }
  // Nothing outside the earlier columns: the longer part as it is.
  if (!(longest > 1e-6)) best = Norm(parts[0]) >= Norm(parts[1]) ? parts[0] : parts[1];
  std::vector<cas::ExtComplex> out;
  for (const Complex& x : best) out.emplace_back(x.real(), 0);
  CasNode* made = CasColumnOf(out);
  // The old column is freed only after the new one exists, so a failure still leaves the caller a
  // valid column.
  if (made == nullptr) return column;
  CasFreeTree(column);
  return made;
}

std::optional<std::vector<cas::ExtComplex>> CasColumnValues(const CasNode* column, std::size_t n) {
  Vector v;
  if (!ReadVector(column, n, &v)) return std::nullopt;
  std::vector<cas::ExtComplex> out;
  for (const Complex& x : v) out.emplace_back(x.real(), x.imag());
  return out;
}

bool CasIsInSpanWithin(const CasNode* column, const std::vector<const CasNode*>& earlier) {
  if (column == nullptr || earlier.empty()) return false;
  Vector v;
  if (!ReadVector(column, column->count, &v)) return false;
  std::vector<Vector> taken;
  for (const CasNode* other : earlier) {
    Vector e;
    if (!ReadVector(other, v.size(), &e)) return false;
    e = Project(e, taken);
    const double norm = Norm(e);
    // A column already covered by the ones before it adds nothing to the span and is dropped.
    if (norm < 1e-6) continue;
    for (Complex& x : e) x /= norm;
    taken.push_back(e);
  }
  const double norm = Norm(v);
  // A zero column is not reported as a copy. For (0.6, 0.8) beside (1, 0) the remainder is 0.8, so
  // it is a new direction.
  return norm > 0 && Norm(Project(v, taken)) < 1e-6 * norm;
}

bool CasEigenvaluesAgree(const CasNode* a, const CasNode* b) {
  // Equal trees agree even when they are not numbers. Otherwise the gap is scaled by size: 2000
  // and 2000.001 agree (0.001 against 0.002), 0.5 and 0.500002 do not.
  if (CasTreesEqual(a, b)) return true;
  const std::optional<Complex> x = ComplexOf(a);
  const std::optional<Complex> y = ComplexOf(b);
  return x && y && std::abs(*x - *y) <= kSameEigenvalue * std::max(1.0, std::abs(*x));
}
