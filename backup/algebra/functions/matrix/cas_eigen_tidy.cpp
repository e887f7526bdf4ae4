#include "backup/algebra/functions/matrix/cas_eigen_tidy.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/functions/matrix/cas_eigen_scale.h"
#include "backup/algebra/functions/matrix/cas_eigenvalues.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace eigen_tidy {

// A value this near an integer, relative to the matrix's size, is tried
// as that integer.
constexpr double kNearShare = 1e-6;
// Below this share of the size a difference is the computation's own
// error, at least ten times finer than the digits a value shows.
constexpr double kNoiseShare = 1e-11;
// Integers past this are whole as computed; nothing to snap.
constexpr double kLargestCandidate = 2e9;

std::optional<double> PartValue(const CasNode* part) {
  if (part->opcode == kOpReal) return BcdToDouble(part->u.real);
  if (part->opcode != kOpInteger && part->opcode != kOpFraction) return std::nullopt;
  CasNode* approximated = CasApproximate(CasCopyTree(part));
  std::optional<double> out;
  if (approximated->opcode == kOpReal) out = BcdToDouble(approximated->u.real);
  CasFreeTree(approximated);
  return out;
}

std::optional<std::complex<double>> ValueOf(const CasNode* x) {
  if (x->opcode == kOpComplex && x->count == 2) {
    const std::optional<double> re = PartValue(x->u.links.first);
    const std::optional<double> im = PartValue(CasSecondOperand(x));
    if (!re || !im) return std::nullopt;
    return std::complex<double>(*re, *im);
  }
  const std::optional<double> re = PartValue(x);
  if (!re) return std::nullopt;
  return std::complex<double>(*re, 0);
}

// The largest row sum of absolute values; the largest value's size where
// the entries cannot be read.
double SizeOf(const CasNode* matrix, const std::vector<std::optional<std::complex<double>>>& values) {
  long double size = 0;
  for (const auto& row : cas::CasExtendedMatrix(matrix).grid) {
    long double sum = 0;
    for (const cas::ExtComplex& x : row) sum += std::abs(x);
    size = std::max(size, sum);
  }
  if (!(size > 0))
    for (const auto& z : values)
      if (z) size = std::max<long double>(size, std::abs(*z));
  return static_cast<double>(size);
}

bool IsRationalNumber(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

// Rationals and Gaussian rationals only.
bool HasExactEntries(const CasNode* matrix) {
  const cas::MatrixGrid a = cas::MatrixGrid::CopyOf(matrix);
  for (std::uint32_t r = 1; r <= a.Rows(); ++r)
    for (std::uint32_t c = 1; c <= a.Columns(); ++c) {
      const CasNode* x = a.At(r, c);
      const bool gaussian = x->opcode == kOpComplex && x->count == 2 && IsRationalNumber(x->u.links.first) &&
                            IsRationalNumber(CasSecondOperand(x));
      if (!IsRationalNumber(x) && !gaussian) return false;
    }
  return true;
}

// det(x·I - A) in exact arithmetic for a matrix of rationals or Gaussian
// rationals (typed decimals read as the fractions they spell), or a
// rational matrix times one number; null when the matrix is neither, or
// when the work outgrows half of the free pool (what it took is given
// back).
CasNode* ExactPolynomial(const CasNode* matrix, const CasNode* x) {
  CasNode* polynomial = nullptr;
  const std::uint32_t freeBytes = kCasPoolBytes - cas::PoolBytesInUse();
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::PoolBudget budget(freeBytes / 2);
    CasNode* exact = CasRealsToRationals(CasCopyTree(matrix));
    bool usable = HasExactEntries(exact);
    if (!usable) {
      std::optional<CasScaledMatrix> split = CasSplitScale(matrix);
      if (split.has_value()) {
        CasFreeTree(split->rational);
        CasFreeTree(split->scale);
        usable = true;
      }
    }
    if (usable) polynomial = CasCharacteristicPolynomial(exact, x);
    CasFreeTree(exact);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  return polynomial;
}

CasNode* ExactNumber(double re, double im) {
  CasNode* real = CasNewIntegerFromInt(static_cast<std::int32_t>(re));
  if (im == 0) return real;
  return CasNewBinaryConst(kOpComplex, real, CasNewIntegerFromInt(static_cast<std::int32_t>(im)));
}

// How often c is a root of the polynomial: the derivatives, from the 0th,
// that come out the exact integer 0 at c (a real 0 is a rounding and
// proves nothing); at most n.
std::uint32_t Multiplicity(const CasNode* polynomial, const CasNode* x, std::complex<double> c, std::uint32_t n) {
  std::uint32_t count = 0;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* point = ExactNumber(c.real(), c.imag());
    CasNode* derivative = CasCopyTree(polynomial);
    while (count < n) {
      CasPollBreak();
      CasNode* at = CasCopyTree(derivative);
      CasReplaceAndEval(&at, x, point);
      const bool zero = at->opcode == kOpInteger && CasIsZero(at) != 0;
      CasFreeTree(at);
      if (!zero) break;
      ++count;
      derivative = CasDerivative(derivative, x);
    }
    CasFreeTree(derivative);
    CasFreeTree(point);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk ? count : 0;
}

CasNode* RealLeafOf(double value) {
  BcdReal real;
  BcdFromDouble(value, real);
  return CasNewRealLeaf(real);
}

CasNode* NumberLeaf(std::complex<double> z) {
  if (z.imag() == 0) return RealLeafOf(z.real());
  return CasNewBinaryConst(kOpComplex, RealLeafOf(z.real()), RealLeafOf(z.imag()));
}

// A part below the noise is dropped: the value's part beside an axis.
CasNode* WithoutNoise(CasNode* x, double noise) {
  if (x->opcode != kOpComplex || x->count != 2) return x;
  const std::optional<std::complex<double>> z = ValueOf(x);
  if (!z) return x;
  const bool re = std::fabs(z->real()) <= noise;
  const bool im = std::fabs(z->imag()) <= noise;
  if (re && im) {
    CasFreeTree(x);
    return RealLeafOf(0);
  }
  if (im) {
    CasNode* real = CasCopyTree(x->u.links.first);
    CasFreeTree(x);
    return real;
  }
  if (!re) return x;
  CasNode* imaginary = CasCopyTree(CasSecondOperand(x));
  CasFreeTree(x);
  return CasNewBinaryConst(kOpComplex, RealLeafOf(0), imaginary);
}

}  // namespace eigen_tidy

CasNode* CasTidyEigenvalues(CasNode* list, const CasNode* matrix) {
  using namespace eigen_tidy;
  if (list == nullptr || list->opcode != kOpList || matrix == nullptr || !CasIsMatrix(matrix))
    CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> values;
  for (std::uint32_t i = 0; i < list->count; ++i) values.push_back(CasApproximate(CasCopyOperandAt(list, i)));
  CasFreeTree(list);
  std::vector<std::optional<std::complex<double>>> numbers;
  for (const CasNode* value : values) numbers.push_back(ValueOf(value));
  const double size = SizeOf(matrix, numbers);
  const double near = kNearShare * size;
  const double noise = kNoiseShare * size;
  // The near integer of each value, and the values that may take each.
  struct Candidate {
    std::complex<double> c;
    std::vector<std::size_t> members;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!numbers[i]) continue;
    const std::complex<double> z = *numbers[i];
    const std::complex<double> c(std::round(z.real()), std::round(z.imag()));
    if (std::fabs(c.real()) > kLargestCandidate || std::fabs(c.imag()) > kLargestCandidate) continue;
    if (!(std::abs(z - c) <= near)) continue;
    auto found = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& k) { return k.c == c; });
    if (found == candidates.end()) {
      candidates.push_back({c, {}});
      found = candidates.end() - 1;
    }
    found->members.push_back(i);
  }
  // Values that are whole as computed count towards c's multiplicity
  // but need no proof of their own.
  std::erase_if(candidates, [&](const Candidate& k) {
    return std::all_of(k.members.begin(), k.members.end(), [&](std::size_t i) { return *numbers[i] == k.c; });
  });
  if (!candidates.empty()) {
    CasNode* x = CasNewNameX();
    CasNode* polynomial = nullptr;
    {
      // Exact arithmetic, whatever the command's mode.
      cas::ModeScope scope;
      scope.DecimalCommand(0).DecimalMode(0);
      polynomial = ExactPolynomial(matrix, x);
      const auto n = static_cast<std::uint32_t>(values.size());
      for (Candidate& k : candidates) {
        std::sort(k.members.begin(), k.members.end(),
                  [&](std::size_t a, std::size_t b) { return std::abs(*numbers[a] - k.c) < std::abs(*numbers[b] - k.c); });
        // Without an exact polynomial only the values within the noise
        // take c; with one, as many as c's multiplicity.
        std::size_t take = 0;
        if (polynomial != nullptr) {
          take = Multiplicity(polynomial, x, k.c, n);
        } else {
          while (take < k.members.size() && std::abs(*numbers[k.members[take]] - k.c) <= noise) ++take;
        }
        take = std::min(take, k.members.size());
        for (std::size_t t = 0; t < take; ++t) {
          const std::size_t i = k.members[t];
          CasFreeTree(values[i]);
          values[i] = NumberLeaf(k.c);
          numbers[i] = k.c;
        }
      }
    }
    CasFreeTree(polynomial);
    CasFreeTree(x);
  }
  for (CasNode*& value : values) value = WithoutNoise(value, noise);
  if (values.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, values);
}
