#include "backup/algebra/functions/matrix/cas_eigen_qr.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backup/algebra/functions/complex/cas_conjugate.h"
#include "backup/algebra/functions/lists/cas_list_elements.h"
#include "backup/algebra/functions/lists/cas_min_max.h"
#include "backup/algebra/functions/matrix/cas_echelon.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

using cas::MatrixGrid;

CasNode* Add(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* Sub(CasNode* a, CasNode* b) { return CasMakeDifference(a, b); }
CasNode* Mul(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* Div(CasNode* a, CasNode* b) { return CasMakeQuotient(a, b); }
CasNode* Sqrt(CasNode* a) { return CasMakePower(a, CasNewHalf()); }
CasNode* Square(CasNode* a) { return CasMakePower(a, CasNewTwo()); }
CasNode* Abs(CasNode* a) { return CasMakeUnary(kOpAbs, a); }
CasNode* Tolerance() { return CasNewRealLeaf(CasRealTiny6()); }

bool IsZeroEntry(const CasNode* x) { return CasIsZeroWithin(x, 1) != 0; }
bool ExactZero(const CasNode* x) { return CasIsZero(x) != 0; }

// a > b for two real numbers; anything that is no real number compares
// as not greater.
bool Greater(const CasNode* a, const CasNode* b) {
  const auto real = [](const CasNode* x) {
    return x->opcode == kOpInteger || x->opcode == kOpReal || x->opcode == kOpFraction;
  };
  return real(a) && real(b) && CasNumberCompare(a, b) == 1;
}

CasNode* List(std::vector<CasNode*> elements) {
  if (elements.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, elements);
}

CasNode* At(const CasNode* list, std::uint32_t k) { return CasCopyOperandAt(list, k); }

// ---- reflections on a block of the grid, in place ----

// Rows r0.., columns c0..c1: B := (I - beta v vᵀ) B.
void ReflectLeft(MatrixGrid& g, std::uint32_t r0, std::uint32_t c0, std::uint32_t c1, const CasNode* v,
                 const CasNode* beta) {
  const std::uint32_t k = v->count;
  for (std::uint32_t j = c0; j <= c1; ++j) {
    CasNode* sum = CasNewZero();
    for (std::uint32_t i = 0; i < k; ++i) sum = Add(sum, Mul(At(v, i), g.Copy(r0 + i, j)));
    CasNode* w = Mul(CasCopyTree(beta), sum);
    for (std::uint32_t i = 0; i < k; ++i) g.Set(r0 + i, j, Sub(g.Take(r0 + i, j), Mul(At(v, i), CasCopyTree(w))));
    CasFreeTree(w);
  }
}

// Rows r0..r1, columns c0..: B := B (I - beta v̄ v̄ᵀ).
void ReflectRight(MatrixGrid& g, std::uint32_t r0, std::uint32_t r1, std::uint32_t c0, const CasNode* v,
                  const CasNode* beta) {
  const std::uint32_t k = v->count;
  std::vector<CasNode*> bar;
  for (std::uint32_t i = 0; i < k; ++i) bar.push_back(CasConjugate(At(v, i)));
  for (std::uint32_t i = r0; i <= r1; ++i) {
    CasNode* sum = CasNewZero();
    for (std::uint32_t j = 0; j < k; ++j) sum = Add(sum, Mul(g.Copy(i, c0 + j), CasCopyTree(bar[j])));
    CasNode* w = Mul(CasCopyTree(beta), sum);
    for (std::uint32_t j = 0; j < k; ++j) g.Set(i, c0 + j, Sub(g.Take(i, c0 + j), Mul(CasCopyTree(w), CasCopyTree(bar[j]))));
    CasFreeTree(w);
  }
  for (CasNode* x : bar) CasFreeTree(x);
}

// The reflector of x (taken over); false when it is the identity.
bool Reflector(CasNode* x, CasNode** v, CasNode** beta) {
  *v = CasHouseholderVector(x, beta);
  CasNode* vv = CasListDot(*v, *v);
  const bool identity = ExactZero(vv);
  CasFreeTree(vv);
  if (!identity) return true;
  CasFreeTree(*v);
  CasFreeTree(*beta);
  return false;
}

void Hessenberg(MatrixGrid& g) {
  const std::uint32_t n = g.Rows();
  for (std::uint32_t i = 1; i + 2 <= n; ++i) {
    CasPollBreak();
    std::vector<CasNode*> column;
    for (std::uint32_t k = i + 1; k <= n; ++k) column.push_back(g.Copy(k, i));
    CasNode* beta = nullptr;
    CasNode* v = CasHouseholderVector(List(std::move(column)), &beta);
    ReflectLeft(g, i + 1, i, n, v, beta);
    ReflectRight(g, 1, n, i + 1, v, beta);
    CasFreeTree(v);
    CasFreeTree(beta);
  }
  for (std::uint32_t k = 3; k <= n; ++k)
    for (std::uint32_t j = 1; j + 2 <= k; ++j) g.Set(k, j, CasNewZero());
}

// x, y, z of the first column of H^2 - s·H + t·I: with s the trace and t
// the determinant of the trailing 2 × 2 block, (H - s1 I)(H - s2 I) for its
// eigenvalues s1 and s2. Both are taken over.
CasNode* FrancisFirstColumn(const MatrixGrid& h, CasNode* s, CasNode* t) {
  CasNode* x = Add(Square(h.Copy(1, 1)),
                   Sub(Mul(h.Copy(1, 2), h.Copy(2, 1)), Sub(Mul(CasCopyTree(s), h.Copy(1, 1)), t)));
  CasNode* y = Mul(h.Copy(2, 1), Sub(Add(h.Copy(1, 1), h.Copy(2, 2)), s));
  CasNode* z = Mul(h.Copy(2, 1), h.Copy(3, 2));
  return List({x, y, z});
}

CasNode* TrailingTrace(const MatrixGrid& h) {
  const std::uint32_t n = h.Rows();
  return Add(h.Copy(n - 1, n - 1), h.Copy(n, n));
}

CasNode* TrailingDeterminant(const MatrixGrid& h) {
  const std::uint32_t n = h.Rows();
  return Sub(Mul(h.Copy(n - 1, n - 1), h.Copy(n, n)), Mul(h.Copy(n - 1, n), h.Copy(n, n - 1)));
}

// One double-shift step; s and t (taken over) as for FrancisFirstColumn.
void FrancisStep(MatrixGrid& h, CasNode* s, CasNode* t) {
  const std::uint32_t n = h.Rows();
  CasNode* first = FrancisFirstColumn(h, s, t);
  CasNode* x = At(first, 0);
  CasNode* y = At(first, 1);
  CasNode* z = At(first, 2);
  CasFreeTree(first);
  for (std::uint32_t k = 0; k + 3 <= n; ++k) {
    CasNode* v = nullptr;
    CasNode* beta = nullptr;
    if (Reflector(List({x, y, z}), &v, &beta)) {
      const std::uint32_t q = std::max<std::uint32_t>(k, 1);
      ReflectLeft(h, k + 1, q, n, v, beta);
      ReflectRight(h, 1, std::min(n, k + 4), k + 1, v, beta);
      CasFreeTree(v);
      CasFreeTree(beta);
    }
    x = h.Copy(k + 2, k + 1);
    y = h.Copy(k + 3, k + 1);
    z = k + 4 <= n ? h.Copy(k + 4, k + 1) : nullptr;
  }
  CasFreeTree(z);
  CasNode* v = nullptr;
  CasNode* beta = nullptr;
  if (Reflector(List({x, y}), &v, &beta)) {
    ReflectLeft(h, n - 1, n - 2, n, v, beta);
    ReflectRight(h, 1, n, n - 1, v, beta);
    CasFreeTree(v);
    CasFreeTree(beta);
  }
}

struct Givens {
  CasNode* c;
  CasNode* s;
  CasNode* r;
};

Givens GivensCoefficients(const CasNode* a, const CasNode* b) {
  CasNode* m = CasMax2(CasNumberAbs(CasCopyTree(a)), CasNumberAbs(CasCopyTree(b)));
  // Only an exact zero skips the rotation: entries of a matrix at a small
  // scale are rotated like any others.
  if (ExactZero(m)) {
    CasFreeTree(m);
    return {CasNewOne(), CasNewZero(), CasNewZero()};
  }
  CasNode* a1 = Div(CasCopyTree(a), CasCopyTree(m));
  CasNode* b1 = Div(CasCopyTree(b), CasCopyTree(m));
  CasNode* rho = Sqrt(Add(Square(CasCopyTree(a1)), Square(CasCopyTree(b1))));
  Givens out{Div(a1, CasCopyTree(rho)), Div(b1, CasCopyTree(rho)), Mul(m, rho)};
  return out;
}

// One explicit QR step with the shift mu, by Givens rotations.
void ExceptionalQrStep(MatrixGrid& h) {
  const std::uint32_t n = h.Rows();
  CasNode* mu = Div(Add(Add(h.Copy(n, n), h.Copy(n - 1, n - 1)), Add(h.Copy(n - 1, n), h.Copy(n, n - 1))),
                    CasNewIntegerFromByte(4));
  h.Set(1, 1, Sub(h.Take(1, 1), CasCopyTree(mu)));
  std::vector<Givens> rotations(n + 1, Givens{nullptr, nullptr, nullptr});
  for (std::uint32_t j = 1; j <= n; ++j) {
    if (j < n) {
      Givens g = GivensCoefficients(h.At(j, j), h.At(j + 1, j));
      h.Set(j, j, g.r);
      g.r = nullptr;
      h.Set(j + 1, j, CasNewZero());
      h.Set(j + 1, j + 1, Sub(h.Take(j + 1, j + 1), CasCopyTree(mu)));
      for (std::uint32_t k = j + 1; k <= n; ++k) {
        CasNode* upper = Add(Mul(CasCopyTree(g.c), h.Copy(j, k)), Mul(CasCopyTree(g.s), h.Copy(j + 1, k)));
        CasNode* lower = Sub(Mul(CasCopyTree(g.c), h.Copy(j + 1, k)), Mul(CasCopyTree(g.s), h.Copy(j, k)));
        h.Set(j, k, upper);
        h.Set(j + 1, k, lower);
      }
      rotations[j] = g;
    }
    if (j != 1) {
      const Givens& g = rotations[j - 1];
      for (std::uint32_t i = 1; i <= j; ++i) {
        CasNode* left = Add(Mul(CasCopyTree(g.c), h.Copy(i, j - 1)), Mul(CasCopyTree(g.s), h.Copy(i, j)));
        CasNode* right = Sub(Mul(CasCopyTree(g.c), h.Copy(i, j)), Mul(CasCopyTree(g.s), h.Copy(i, j - 1)));
        h.Set(i, j - 1, left);
        h.Set(i, j, right);
      }
      h.Set(j - 1, j - 1, Add(h.Take(j - 1, j - 1), CasCopyTree(mu)));
    }
  }
  h.Set(n, n, Add(h.Take(n, n), mu));
  for (Givens& g : rotations) {
    CasFreeTree(g.c);
    CasFreeTree(g.s);
  }
}

// | |a| - |b| | below the tolerance.
bool AgreeInMagnitude(const CasNode* a, const CasNode* b) {
  CasNode* d = CasNumberAbs(Sub(CasNumberAbs(CasCopyTree(a)), CasNumberAbs(CasCopyTree(b))));
  const bool agree = IsZeroEntry(d);
  CasFreeTree(d);
  return agree;
}

// When the trailing 2 × 2 block still has the diagonal it had after the
// reduction, one exceptional step shakes the iteration loose.
void CheckStagnation(MatrixGrid& h, const MatrixGrid& saved) {
  const std::uint32_t n = h.Rows();
  if (n < 2) return;
  if (AgreeInMagnitude(h.At(n - 1, n - 1), saved.At(1, 1)) && AgreeInMagnitude(h.At(n, n), saved.At(2, 2)))
    ExceptionalQrStep(h);
}

// A subdiagonal entry counts as zero below 10^-6 times the matrix's
// scale (its largest entry) where that is below 1, else below 10^-6, or
// below 10^-6 times the smaller of its two diagonal neighbours. A fixed
// 10^-6 would split the pair of a matrix whose entries are themselves that
// small into two false reals; a looser bound for large entries would stop
// a Jordan block early and lose its digits.
bool SmallSubdiagonal(const MatrixGrid& c, std::uint32_t i, const CasNode* scale) {
  CasNode* entry = CasNumberAbs(c.Copy(i, i - 1));
  bool small = ExactZero(entry);
  if (!small) {
    CasNode* bound = Mul(Tolerance(), CasMin2(CasNewOne(), CasCopyTree(scale)));
    small = Greater(bound, entry);
    CasFreeTree(bound);
  }
  if (!small) {
    CasNode* bound = Mul(Tolerance(), CasMin2(CasNumberAbs(c.Copy(i - 1, i - 1)), CasNumberAbs(c.Copy(i, i))));
    small = Greater(bound, entry);
    CasFreeTree(bound);
  }
  CasFreeTree(entry);
  return small;
}

// The largest magnitude among the entries.
CasNode* LargestEntry(const MatrixGrid& g) {
  CasNode* largest = CasNewZero();
  for (std::uint32_t r = 1; r <= g.Rows(); ++r)
    for (std::uint32_t c = 1; c <= g.Columns(); ++c) {
      CasNode* size = CasNumberAbs(g.Copy(r, c));
      if (Greater(size, largest)) std::swap(size, largest);
      CasFreeTree(size);
    }
  return largest;
}

MatrixGrid SubGrid(const MatrixGrid& g, std::uint32_t from, std::uint32_t to) {
  MatrixGrid out(to - from + 1, to - from + 1);
  for (std::uint32_t r = from; r <= to; ++r)
    for (std::uint32_t c = from; c <= to; ++c) out.Set(r - from + 1, c - from + 1, g.Copy(r, c));
  return out;
}

// Splits H at its small subdiagonal entries: blocks of one and two rows
// give their eigenvalues, larger ones wait in the queue. H becomes the
// largest waiting block (absent when none waits). True when H shrank.
bool Deflate(std::vector<MatrixGrid>& queue, MatrixGrid& h, bool* present, std::vector<CasNode*>& result,
             const CasNode* scale) {
  const std::uint32_t n = h.Rows();
  MatrixGrid c = h.Clone();
  std::vector<std::uint32_t> cuts{0};
  for (std::uint32_t i = 2; i <= n; ++i) {
    if (!SmallSubdiagonal(c, i, scale)) continue;
    c.Set(i, i - 1, CasNewZero());
    cuts.push_back(i - 1);
  }
  cuts.push_back(n);
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const std::uint32_t a = cuts[k] + 1;
    const std::uint32_t b = cuts[k + 1];
    if (b == a) {
      result.push_back(c.Copy(a, a));
    } else if (b == a + 1) {
      CasNode* second = nullptr;
      result.push_back(CasEigenvalues2x2(c.At(a, a), c.At(a, b), c.At(b, a), c.At(b, b), &second));
      result.push_back(second);
    } else {
      queue.push_back(SubGrid(h, a, b));
    }
  }
  if (queue.empty()) {
    h = MatrixGrid();
    *present = false;
    return true;
  }
  std::size_t largest = 0;
  for (std::size_t k = 1; k < queue.size(); ++k)
    if (queue[k].Rows() > queue[largest].Rows()) largest = k;
  h = std::move(queue[largest]);
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(largest));
  return h.Rows() < n;
}

// Every this many steps without progress the shifts come from the size of
// the last subdiagonal entries instead of the trailing block.
constexpr int kExceptionalShiftEvery = 10;

}  // namespace

CasNode* CasEigenvalues2x2(const CasNode* a, const CasNode* b, const CasNode* c, const CasNode* d,
                           CasNode** second) {
  CasNode* trace = Add(CasCopyTree(a), CasCopyTree(d));
  CasNode* root = Sqrt(Add(Square(Sub(CasCopyTree(a), CasCopyTree(d))),
                           Mul(CasNewIntegerFromByte(4), Mul(CasCopyTree(b), CasCopyTree(c)))));
  *second = Div(Sub(CasCopyTree(trace), CasCopyTree(root)), CasNewTwo());
  return Div(Add(trace, root), CasNewTwo());
}

CasNode* CasHouseholderVector(CasNode* x, CasNode** beta) {
  if (x == nullptr || x->opcode != kOpList || x->count == 0 || beta == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* nu = Sqrt(CasListDot(x, x));
  CasNode* x1 = At(x, 0);
  CasNode* plus = nullptr;
  CasNode* minus = nullptr;
  if (!ExactZero(x1)) {
    // e^(i·arg x1)·nu, written as x1/|x1|·nu.
    CasNode* w = Mul(Div(CasCopyTree(x1), Abs(CasCopyTree(x1))), CasCopyTree(nu));
    plus = CasListReplaceElement(CasCopyTree(x), Add(CasCopyTree(x1), CasCopyTree(w)), 0);
    minus = CasListReplaceElement(CasCopyTree(x), Sub(CasCopyTree(x1), w), 0);
  } else {
    plus = CasCopyTree(x);
    minus = CasListReplaceElement(CasCopyTree(x), Sub(CasCopyTree(x1), CasCopyTree(nu)), 0);
  }
  CasFreeTree(x1);
  CasFreeTree(x);
  CasNode* plusLength = CasRealPart(CasListDot(plus, plus));
  CasNode* minusLength = CasRealPart(CasListDot(minus, minus));
  const bool takeMinus = CasCompareTrees(minusLength, plusLength) > 0;
  CasFreeTree(plusLength);
  CasFreeTree(minusLength);
  CasNode* v = takeMinus ? minus : plus;
  CasFreeTree(takeMinus ? plus : minus);
  if (ExactZero(nu)) {
    *beta = CasNewZero();
  } else {
    *beta = Div(CasNewTwo(), CasListDot(v, v));
  }
  CasFreeTree(nu);
  return v;
}

CasNode* CasHessenbergReduce(CasNode* matrix, std::uint32_t n) {
  if (!CasIsMatrix(matrix) || CasMatrixRowCount(matrix) != n || CasMatrixColumnCount(matrix) != n)
    CasRaiseError(kCasErrInternal);
  MatrixGrid g = MatrixGrid::From(matrix);
  Hessenberg(g);
  return g.Release();
}

CasNode* CasQrIterateEigenvalues(CasNode* matrix, std::uint32_t n) {
  if (!CasIsMatrix(matrix) || n < 2 || CasMatrixRowCount(matrix) != n || CasMatrixColumnCount(matrix) != n)
    CasRaiseError(kCasErrInternal);
  MatrixGrid h = MatrixGrid::From(matrix);
  Hessenberg(h);
  MatrixGrid saved = SubGrid(h, n - 1, n);
  CasNode* scale = LargestEntry(h);
  std::vector<MatrixGrid> queue;
  std::vector<CasNode*> result;
  bool present = true;
  bool stalled = false;
  int idle = 1;
  while (present && idle < cas::kQrIdleStepLimit) {
    CasPollBreak();
    if (Deflate(queue, h, &present, result, scale)) {
      idle = 1;
      stalled = false;
    } else if (!stalled && idle != 1) {
      if (present) CheckStagnation(h, saved);
      stalled = true;
    }
    if (present) {
      if (idle % kExceptionalShiftEvery == 0) {
        // Shifts from the trailing block can cycle without end, as for the
        // permutation matrices whose eigenvalues all have modulus 1; a shift
        // pair from the size of the last subdiagonal entries breaks the
        // cycle, the standard remedy of the double-shift iteration.
        const std::uint32_t m = h.Rows();
        // The trace is made before the determinant takes the size over:
        // arguments are evaluated in no fixed order.
        CasNode* size = Add(CasNumberAbs(h.Copy(m, m - 1)), CasNumberAbs(h.Copy(m - 1, m - 2)));
        CasNode* trace = Mul(CasNewFraction(3, 2), CasCopyTree(size));
        FrancisStep(h, trace, Square(size));
      } else {
        FrancisStep(h, TrailingTrace(h), TrailingDeterminant(h));
      }
    }
    ++idle;
  }
  CasFreeTree(scale);
  if (present || !queue.empty()) {
    for (CasNode* value : result) CasFreeTree(value);
    return CasNewErrorNode(kCasErrCantSolve);
  }
  return List(std::move(result));
}
