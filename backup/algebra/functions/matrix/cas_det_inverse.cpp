#include "backup/algebra/functions/matrix/cas_det_inverse.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#include "backup/algebra/functions/matrix/cas_echelon.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_exact_decimals.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

using cas::MatrixGrid;

MatrixGrid Minor(const MatrixGrid& g, std::uint32_t row, std::uint32_t column) {
  const std::uint32_t n = g.Rows();
  MatrixGrid out(n - 1, g.Columns() - 1);
  std::uint32_t r2 = 0;
  for (std::uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    ++r2;
    std::uint32_t c2 = 0;
    for (std::uint32_t c = 1; c <= g.Columns(); ++c) {
      if (c == column) continue;
      out.Set(r2, ++c2, g.Copy(r, c));
    }
  }
  return out;
}

// Product of three factors, the first two multiplied first.
CasNode* Triple(const MatrixGrid& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, bool raw) {
  const std::uint32_t cols[3] = {a, b, c};
  CasNode* p = nullptr;
  for (std::uint32_t row = 1; row <= 3; ++row) {
    CasNode* x = g.Copy(row, cols[row - 1]);
    if (p == nullptr)
      p = x;
    else
      p = raw ? CasNewBinaryRaw(kOpProduct, p, x) : CasMakeProduct(p, x);
  }
  return p;
}

CasNode* Sarrus(const MatrixGrid& g) {
  const bool raw = CasIsAssistMode() != 0;
  // + a11a22a33 − a11a23a32 − a12a21a33 + a12a23a31 + a13a21a32 − a13a22a31,
  // each term written by the columns of rows 1, 2, 3.
  struct Term {
    std::uint32_t c1, c2, c3;
    bool minus;
  };
  static constexpr Term kTerms[6] = {{1, 2, 3, false}, {1, 3, 2, true},  {2, 1, 3, true},
                                     {2, 3, 1, false}, {3, 1, 2, false}, {3, 2, 1, true}};
  CasNode* sum = nullptr;
  for (const Term& t : kTerms) {
    CasNode* term = Triple(g, t.c1, t.c2, t.c3, raw);
    if (sum == nullptr)
      sum = term;
    else if (raw)
      sum = CasNewBinaryRaw(t.minus ? kOpSubtract : kOpSum, sum, term);
    else
      sum = t.minus ? CasMakeDifference(sum, term) : CasMakeSum(sum, term);
  }
  return sum;
}

CasNode* DeterminantByElimination(const MatrixGrid& g) {
  const std::uint32_t n = g.Rows();
  MatrixGrid work(n, n + 1);
  for (std::uint32_t r = 1; r <= n; ++r) {
    for (std::uint32_t c = 1; c <= n; ++c) work.Set(r, c, g.Copy(r, c));
    work.Set(r, n + 1, CasNewOne());
  }
  int singular = 0;
  int sign = 1;
  cas::BareissEliminate(work, n, n + 1, &singular, &sign, 0, 1);
  if (singular) return CasNewZero();
  CasNode* det = work.Take(n, n);
  return sign < 0 ? CasMakeProduct(det, CasNewMinusOne()) : det;
}

// ---- the determinant of names and integers as a polynomial ----
//
// For such a grid the cofactor expansion, multiplied out, is the sum of the
// n! signed products of one entry per row and column with like terms
// combined: a polynomial in the names with integer coefficients. Products
// and sums of names and integers have one canonical form each (the
// simplifiers sort factors and terms in term order, merge like factors into
// powers and like terms into one coefficient, drop zero terms), which does
// not depend on the grouping in which they were multiplied or added. So the
// canonical sum of the polynomial's terms, each term the canonical product
// of its coefficient and names, is the tree the expansion ends with.

// One entry: a name (index into the distinct names) or an integer.
struct DetEntry {
  int name = -1;
  long long value = 0;
};

// Same kind, flags, count and payload.
bool SameDetLeaf(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr || a->opcode != b->opcode || a->flags != b->flags || a->count != b->count)
    return false;
  if (a->opcode == kOpName) return std::memcmp(a->u.name.bytes, b->u.name.bytes, sizeof a->u.name.bytes) == 0;
  if (a->opcode == kOpInteger) return BigCompare(a->u.integer, b->u.integer) == 0 && BigIsNegative(a->u.integer) ==
                                                                                      BigIsNegative(b->u.integer);
  return false;
}

// True when evaluating a copy of the leaf gives the leaf back, flags included.
bool IsOwnValue(const CasNode* leaf) {
  CasNode* value = CasEvaluate(CasCopyTree(leaf));
  const bool same = SameDetLeaf(value, leaf);
  CasFreeTree(value);
  return same;
}

// The integer leaf as CasNewIntegerFromInt would make it.
CasNode* DetIntegerNode(long long value) {
  if (value >= INT32_MIN && value <= INT32_MAX) return CasNewIntegerFromInt(static_cast<std::int32_t>(value));
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  unsigned length = 0;
  for (unsigned long long rest = magnitude; rest != 0; rest >>= 8) ++length;
  BigInt* big = BigNew(length);
  BigBytes(big)[0] = value < 0 ? kBigSignBit : 0;
  for (unsigned k = 0; k < length; ++k, magnitude >>= 8) BigMagnitude(big)[k] = static_cast<std::uint8_t>(magnitude);
  return CasNewIntegerLeaf(big);
}

// A term of the polynomial: its names as sorted indices, each plus one in
// five bits, the first on top (so that keys order terms by their name
// lists, shorter lists first), and its coefficient.
struct DetTerm {
  std::uint32_t key;
  long long coefficient;
};

// Adds the signed products of the rows from `row` on, over the columns not
// in `used`, to `terms`; false when a coefficient leaves 64 bits.
bool CollectDetTerms(const std::vector<DetEntry>& entries, std::uint32_t n, std::uint32_t row, std::uint32_t used,
                     long long coefficient, int* names, int named, bool odd, std::vector<DetTerm>& terms) {
  if (row == n) {
    int sorted[5] = {};
    for (int k = 0; k < named && k < 5; ++k) {
      int j = k;
      for (; j > 0 && sorted[j - 1] > names[k]; --j) sorted[j] = sorted[j - 1];
      sorted[j] = names[k];
    }
    std::uint32_t key = 0;
    for (int k = 0; k < named && k < 5; ++k) key |= static_cast<std::uint32_t>(sorted[k] + 1) << (5 * (4 - k));
    terms.push_back({key, odd ? -coefficient : coefficient});
    return true;
  }
  std::uint32_t passed = 0;  // free columns before this one: the inversions it makes with the rows below
  for (std::uint32_t column = 0; column < n; ++column) {
    if ((used >> column & 1u) != 0) continue;
    const DetEntry& entry = entries[row * n + column];
    const bool flip = (passed & 1u) != 0;
    ++passed;
    if (entry.name < 0 && entry.value == 0) continue;
    long long next = coefficient;
    if (entry.name < 0 && __builtin_mul_overflow(coefficient, entry.value, &next)) return false;
    if (entry.name >= 0) names[named] = entry.name;
    if (!CollectDetTerms(entries, n, row + 1, used | 1u << column, next, names, entry.name >= 0 ? named + 1 : named,
                         odd != flip, terms))
      return false;
  }
  return true;
}

}  // namespace

namespace cas {

CasNode* ExpandedDeterminantOfNamesAndIntegers(const MatrixGrid& g) {
  const std::uint32_t n = g.Rows();
  if (n < 2 || n > 5 || g.Columns() != n) return nullptr;
  // The settings under which the expansion of names and integers does no
  // more than multiply out, sort and combine.
  if (CasIsAssistMode() || CasIsApproxArith() || CasDecimalCommand() || CasIsFactorActive() ||
      CasIsExpandInProgress() || CasGetProductSortMode() != kCasSortNumbersEqual)
    return nullptr;
  CasPollBreak();
  std::vector<const CasNode*> names;
  std::vector<const CasNode*> integers;
  std::vector<DetEntry> entries(static_cast<std::size_t>(n) * n);
  CasNode* one = CasNewOne();
  bool fits = true;
  for (std::uint32_t r = 1; r <= n && fits; ++r) {
    for (std::uint32_t c = 1; c <= n && fits; ++c) {
      const CasNode* x = g.At(r, c);
      DetEntry& entry = entries[(r - 1) * n + (c - 1)];
      if (x->opcode == kOpInteger) {
        // Integers as the arithmetic makes them, so that a coefficient built
        // here is the node the expansion would build.
        fits = x->flags == one->flags && x->spare == one->spare && cas::canon::SmallIntegerValue(x, &entry.value);
        // Each distinct integer is evaluated once.
        if (fits && std::none_of(integers.begin(), integers.end(), [&](const CasNode* y) { return SameDetLeaf(x, y); })) {
          fits = IsOwnValue(x);
          integers.push_back(x);
        }
        continue;
      }
      if (x->opcode != kOpName) {
        fits = false;
        continue;
      }
      auto same = std::find_if(names.begin(), names.end(), [&](const CasNode* y) { return SameDetLeaf(x, y); });
      if (same == names.end()) {
        fits = IsOwnValue(x);
        same = names.insert(names.end(), x);
      }
      entry.name = static_cast<int>(same - names.begin());
    }
  }
  CasFreeTree(one);
  if (!fits) return nullptr;
  // Names numbered in the product's term order, so that each term's factors
  // reach the product simplifier already sorted, and the terms the sum
  // simplifier mostly so (their sorts then only check them). Distinct names
  // never compare equal: like factors would be merged.
  std::vector<int> rank(names.size());
  {
    cas::ProductSortModeScope mode(kCasSortNumbersByMagnitude);
    std::vector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CasCompareTerms(names[b], names[a]) == 1; });
    std::vector<const CasNode*> sortedNames(names.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      rank[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
      sortedNames[k] = names[static_cast<std::size_t>(order[k])];
    }
    names = std::move(sortedNames);
  }
  for (DetEntry& entry : entries)
    if (entry.name >= 0) entry.name = rank[static_cast<std::size_t>(entry.name)];
  std::vector<DetTerm> terms;
  int chosen[5];
  if (!CollectDetTerms(entries, n, 0, 0, 1, chosen, 0, false, terms)) return nullptr;
  std::sort(terms.begin(), terms.end(), [](const DetTerm& a, const DetTerm& b) { return a.key < b.key; });
  std::vector<CasNode*> built;
  for (std::size_t k = 0; k < terms.size();) {
    long long coefficient = terms[k].coefficient;
    const std::uint32_t key = terms[k].key;
    bool overflow = false;
    for (++k; k < terms.size() && terms[k].key == key; ++k)
      overflow = overflow || __builtin_add_overflow(coefficient, terms[k].coefficient, &coefficient);
    if (overflow) {
      cas::canon::FreeAll(built);
      return nullptr;
    }
    if (coefficient == 0) continue;
    std::vector<CasNode*> factors;
    int named = 0;
    while (named < 5 && (key >> (5 * (4 - named)) & 31u) != 0) ++named;
    if (coefficient != 1 || named == 0) factors.push_back(DetIntegerNode(coefficient));
    for (int j = 0; j < named; ++j) factors.push_back(CasCopyTree(names[(key >> (5 * (4 - j)) & 31u) - 1]));
    built.push_back(factors.size() == 1 ? factors[0] : CasSimplifyProduct(CasNewNodeOver(kOpProduct, factors)));
  }
  if (built.empty()) return CasNewZero();
  if (built.size() == 1) return built[0];
  CasNode* sum = CasNewNodeOver(kOpSum, built);
  CasUpdateConstFlag(sum);
  return CasSimplifySum(sum);
}

CasNode* ExpandedDeterminant(const MatrixGrid& g) {
  if (CasNode* fast = ExpandedDeterminantOfNamesAndIntegers(g)) return fast;
  return CasExpand(Determinant(g));
}

CasNode* Determinant(const MatrixGrid& g) {
  const std::uint32_t n = g.Rows();
  if (n == 0 || g.Columns() != n) CasRaiseError(kCasErrInternal);
  CasPollBreak();
  if (n == 1) return g.Copy(1, 1);
  if (n == 2) {
    if (CasIsAssistMode())
      return CasNewBinaryRaw(kOpSubtract, CasNewBinaryRaw(kOpProduct, g.Copy(1, 1), g.Copy(2, 2)),
                             CasNewBinaryRaw(kOpProduct, g.Copy(2, 1), g.Copy(1, 2)));
    return CasMakeDifference(CasMakeProduct(g.Copy(1, 1), g.Copy(2, 2)), CasMakeProduct(g.Copy(2, 1), g.Copy(1, 2)));
  }
  if (n == 3) return Sarrus(g);
  if (n <= 5) {
    CasNode* sum = CasNewZero();
    for (std::uint32_t i = 1; i <= n; ++i) {
      CasNode* minor = Determinant(Minor(g, i, 1));
      CasNode* term = nullptr;
      if (i % 2 == 1) {
        term = CasMakeProduct(minor, g.Copy(i, 1));
      } else {
        CasNode* factors[3] = {minor, g.Copy(i, 1), CasNewMinusOne()};
        term = CasSimplifyProduct(CasNewNodeOver(kOpProduct, factors));
      }
      sum = CasMakeSum(sum, term);
    }
    return sum;
  }
  return DeterminantByElimination(g);
}

void BareissEliminate(MatrixGrid& g, std::uint32_t n, std::uint32_t last, int* singular, int* sign, int zeroMode,
                      int stopOnSingular) {
  if (n == 0 || g.Rows() < n || g.Columns() < last) CasRaiseError(kCasErrInternal);
  *singular = 0;
  *sign = 1;
  if (n == 1) return;
  std::vector<std::uint32_t> permutation(n);
  std::iota(permutation.begin(), permutation.end(), 1u);
  CasNode* previous = nullptr;
  std::uint32_t i = 1;
  std::uint32_t j = 1;
  while (i < last && j < n) {
    CasPollBreak();
    std::uint32_t k = j;
    while (k <= n && CasIsZeroWithin(g.At(k, i), zeroMode)) ++k;
    if (k > n) {
      if (stopOnSingular) {
        *singular = 1;
        break;
      }
      std::uint32_t l = j;
      while (l < last && CasIsZeroWithin(g.At(j, l), zeroMode)) ++l;
      // A pivot column swap is only of use when it puts a non-zero entry at
      // the pivot place; otherwise the column is skipped.
      if (l >= last || l > n || j > last - 1) {
        ++i;
        continue;
      }
      g.SwapColumns(j, l);
      std::swap(permutation[j - 1], permutation[l - 1]);
      if (CasIsZeroWithin(g.At(j, i), zeroMode)) {
        ++i;
        continue;
      }
      k = j;
    }
    if (k != j) {
      for (std::uint32_t c = i; c < last; ++c) {
        CasNode* a = g.Take(k, c);
        CasNode* b = g.Take(j, c);
        g.Set(k, c, b);
        g.Set(j, c, a);
      }
      *sign = -*sign;
    }
    for (std::uint32_t l = j + 1; l <= n; ++l) {
      for (std::uint32_t m = i + 1; m <= last; ++m) {
        CasNode* e = CasMakeDifference(CasMakeProduct(g.Copy(l, m), g.Copy(j, i)),
                                       CasMakeProduct(g.Copy(l, i), g.Copy(j, m)));
        if (previous != nullptr) e = CasToCommonDenominator(CasMakeQuotient(e, CasCopyTree(previous)));
        g.Set(l, m, e);
      }
      g.Set(l, i, CasNewZero());
    }
    CasFreeTree(previous);
    previous = g.Copy(j, i);
    ++j;
    ++i;
  }
  CasFreeTree(previous);
  for (std::uint32_t p = 1; p <= n && p <= permutation.size(); ++p) {
    if (permutation[p - 1] == p) continue;
    for (std::uint32_t q = p + 1; q <= n; ++q) {
      if (permutation[q - 1] != p) continue;
      g.SwapColumns(p, q);
      std::swap(permutation[p - 1], permutation[q - 1]);
      break;
    }
  }
}

}  // namespace cas

namespace {

// The determinant of a matrix (taken over), expanded.
CasNode* ExpandedDeterminantOf(CasNode* matrix) {
  MatrixGrid g = MatrixGrid::From(matrix);
  return cas::ExpandedDeterminant(g);
}

// In a decimal command, the determinant of a matrix (borrowed) of plain
// numbers, typed decimals among them, from their exact values, rounded once
// (see cas_exact_decimals.h): its products cancel, and in 13-digit steps
// det([[10000.1,10000.2],[10000.2,10000.3]]) came out -0.01000000536442.
// Null where that does not apply.
CasNode* DeterminantOfDecimals(const CasNode* m) {
  if (CasDecimalCommand() == 0 || CasIsAssistMode() != 0 || !cas::IsMatrixOfDecimals(m)) return nullptr;
  return cas::RoundedOnceOfExact(cas::ExactOfDecimals(m, ExpandedDeterminantOf));
}

}  // namespace

CasNode* CasEvalDet(CasNode* node) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* m = CasUnwrap(node);
  if (!CasIsMatrix(m) || CasIsEmptyMatrixNode(m) || CasMatrixHasForeignElement(m))
    return CasReplaceByError(m, kCasErrArgumentType);
  if (CasMatrixRowCount(m) != CasMatrixColumnCount(m)) return CasReplaceByError(m, kCasErrDimension);
  if (CasNode* value = DeterminantOfDecimals(m)) {
    CasFreeTree(m);
    return value;
  }
  MatrixGrid g = MatrixGrid::From(m);
  return CasIsAssistMode() ? cas::Determinant(g) : cas::ExpandedDeterminant(g);
}

CasNode* CasDeterminant(CasNode* matrix) {
  MatrixGrid g = MatrixGrid::From(matrix);
  return cas::Determinant(g);
}

CasNode* CasBareissEliminate(CasNode* matrix, std::uint32_t n, std::uint32_t last, int* singular, int* sign,
                             int zeroMode, int stopOnSingular) {
  MatrixGrid g = MatrixGrid::From(matrix);
  cas::BareissEliminate(g, n, last, singular, sign, zeroMode, stopOnSingular);
  return g.Release();
}

CasNode* CasMatrixInverse(CasNode* matrix) {
  MatrixGrid g = MatrixGrid::From(matrix);
  const std::uint32_t n = g.Rows();
  if (n == 0 || g.Columns() != n) CasRaiseError(kCasErrInternal);
  CasNode* d = cas::ExpandedDeterminant(g);
  if (CasIsZero(d)) {
    CasFreeTree(d);
    return CasNewNode(kOpUndefined, 0);
  }
  MatrixGrid out(n, n);
  if (n == 1) {
    out.Set(1, 1, CasMakeQuotient(CasNewOne(), d));
    return out.Release();
  }
  if (n == 2) {
    out.Set(1, 1, g.Copy(2, 2));
    out.Set(1, 2, CasMakeProduct(g.Copy(1, 2), CasNewMinusOne()));
    out.Set(2, 1, CasMakeProduct(g.Copy(2, 1), CasNewMinusOne()));
    out.Set(2, 2, g.Copy(1, 1));
  } else {
    // The adjugate: cofactors, transposed, signs by position.
    for (std::uint32_t i = 1; i <= n; ++i)
      for (std::uint32_t j = 1; j <= n; ++j) {
        CasNode* cofactor = cas::ExpandedDeterminant(Minor(g, i, j));
        if ((i + j) % 2 == 1) cofactor = CasMakeProduct(cofactor, CasNewMinusOne());
        out.Set(j, i, cofactor);
      }
  }
  for (std::uint32_t i = 1; i <= n; ++i)
    for (std::uint32_t j = 1; j <= n; ++j) out.Set(i, j, CasMakeQuotient(out.Take(i, j), CasCopyTree(d)));
  CasFreeTree(d);
  return out.Release();
}
