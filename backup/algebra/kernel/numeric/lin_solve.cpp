/*
 * Solves A x = b for n unknowns, with the matrices held as named items in a store folder. Run
 * checks the element kinds, plans power-of-ten scaling, and loads scaled copies of A and b as work
 * matrices of exact fractions. Two unknowns go to Cramer's rule; other sizes are factored in place
 * by Decompose, with row exchanges, and then solved by Substitute. The sums of products pass
 * through Reduce and Settle, which turn rounding residue into an exact 0 so that a singular system
 * is recognised. The scaling of the columns is undone as the solution is written, and the entry
 * function removes the work matrices whatever the outcome.
 */
#include "backup/algebra/kernel/numeric/lin_solve.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/numeric/lin_rational.h"
#include "backup/algebra/kernel/numeric/num_break.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

constexpr std::uint16_t kStoreFailed = 4;
constexpr std::uint16_t kNotFinite = 8;
constexpr std::uint16_t kSingular = 18;
constexpr std::uint16_t kBadKinds = 27;
constexpr int kWorkKind = 6;
constexpr std::uint8_t kRealBit = 0x01;
constexpr std::uint8_t kComplexBit = 0x02;
// Rows and columns whose largest element lies outside the exponents an
// exact value can have are brought near 1 by a power of ten, so that
// products and determinants of data near the ends of the double range
// neither overflow nor underflow.
constexpr int kPlainLowExponent = -13;
constexpr int kPlainHighExponent = kSimExactMaxExponent;
// A sum that went decimal and ends within 1E-10 of the largest term that
// formed it holds only what 13-digit rounding left of a cancellation; taken
// as anything else, it would make a singular system look solvable.
constexpr int kSettleExponent = -10;

// Passes a nonzero status straight out of the enclosing function, or out of the enclosing lambda
// when used in one. The expression is evaluated once.
#define LIN_TRY(expr)                     \
  do {                                    \
    if (const std::uint16_t s_ = (expr)) { \
      return s_;                          \
    }                                     \
  } while (0)

// One object serves one solve: the sizes and shifts set by Run and PlanScaling are used by the
// later steps, so those steps cannot run on their own.
class LinearSolve {
 public:
  LinearSolve(int n, const char* folder) : n_(n), folder_(folder) {}

  std::uint16_t Get(const char* name, int row, int column, SimComplex& z) {
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    int kind = 0;
    if (McsLocateMatrixElement(folder_, name, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column),
                               &size, &data, &kind) != 0) {
      return kStoreFailed;
    }
    // The stored size tells the two forms apart: 48 bytes are a complex element, 24 a real one,
    // which gets an exact 0 as its imaginary part. The element is copied out at once, so no
    // pointer into the store is kept.
    if (size >= sizeof(SimComplex)) {
      std::memcpy(&z, data, sizeof z);
    } else if (size >= sizeof(SimRational)) {
      std::memcpy(&z.re, data, sizeof z.re);
      z.im = SimExactZero();
    } else {
      return kStoreFailed;
    }
    return 0;
  }

  std::uint16_t Set(const char* name, std::uint32_t elementSize, int row, int column, const SimComplex& z) {
    // An element of a real matrix is stored wide when its imaginary part is not zero, so that part
    // is not lost. In the narrow form the first 24 bytes of z are written, which are its real
    // part.
    const bool wide = elementSize >= sizeof(SimComplex) || SimIsZero(z.im) != BcdEqual;
    const std::uint32_t size = wide ? sizeof(SimComplex) : sizeof(SimRational);
    if (McsSetMatrixElement(folder_, name, size, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column),
                            kWorkKind, &z) != 0) {
      return kStoreFailed;
    }
    return 0;
  }

  std::uint16_t SetA(int row, int column, SimComplex z) {
    // Looks for a fraction again before storing, so that one rounded step need not keep the
    // following ones decimal.
    SimComplexToExact(z);
    return Set(kLinWorkA, sizeA_, row, column, z);
  }

  // s = s - p under the cancellation rule: a zero product is not
  // subtracted, and a difference within 1E-13 of the product is exact 0.
  std::uint16_t SubtractCancelling(SimComplex& s, const SimComplex& p) {
    const std::uint16_t zero = SimComplexIsZero(p);
    if (zero == BcdEqual) return 0;
    if (zero != BcdUnequal) return zero != 0 ? zero : kBadKinds;
    LIN_TRY(SimComplexSub(s, p));
    BcdComplex pb{}, sb{};
    LIN_TRY(SimComplexToBcd(p, pb));
    LIN_TRY(SimComplexToBcd(s, sb));
    // Scales the product down to the tolerance: with |p| = 1 a difference of 5E-14 becomes 0,
    // while 2E-13 is kept.
    LIN_TRY(BcdComplexMul(pb, num::ComplexPow10(-13)));
    const BcdRelation r = BcdComplexCompareAbs(pb, sb);
    if (r == BcdRelationError) {
      // The comparison's error code is read from its first operand, so pb has to be the one passed
      // first.
      const std::uint16_t code = BcdErrorCode(pb.re);
      return code != 0 ? code : kBadKinds;
    }
    if (r & (BcdEqual | BcdGreater)) s = SimComplex{SimExactZero(), SimExactZero()};
    return 0;
  }

  // largest = max(largest, |z|); *widened tells whether |z| was larger.
  std::uint16_t Widen(BcdReal& largest, const SimComplex& z, bool* widened = nullptr) {
    BcdReal m{};
    LIN_TRY(Modulus(z, m));
    // The comparison runs on a copy, as an error code is read back from that operand; largest
    // stays intact on failure.
    BcdReal probe = largest;
    const BcdRelation r = BcdCompare(probe, m);
    if (r == BcdRelationError) {
      const std::uint16_t code = BcdErrorCode(probe);
      return code != 0 ? code : kBadKinds;
    }
    if (r == BcdLess) largest = m;
    // An equal size does not count as larger, so among equal candidates Pivot keeps the earliest
    // row.
    if (widened != nullptr) *widened = r == BcdLess;
    return 0;
  }

  // s = s - p, remembering the largest term of the sum.
  std::uint16_t Reduce(SimComplex& s, const SimComplex& p, BcdReal& largest) {
    // The term is recorded before it is subtracted; otherwise a large term that cancels would
    // leave no trace for Settle to measure against.
    LIN_TRY(Widen(largest, p));
    return SubtractCancelling(s, p);
  }

  // The finished sum s measured against its largest term: a decimal s
  // within the settle tolerance becomes the exact zero. An exact s is the
  // true value and is kept whatever its size.
  std::uint16_t Settle(SimComplex& s, const BcdReal& largest) {
    if (!SimIsDecimal(s.re) && !SimIsDecimal(s.im)) return 0;
    BcdReal m{};
    LIN_TRY(Modulus(s, m));
    BcdReal bound = largest;
    // With a largest term of 2 the bound is 2E-10, so a decimal 3E-12 is settled to 0. If the
    // shift fails, the bound becomes 0 and nothing but a zero s is settled.
    if (BcdShiftPow10(bound, kSettleExponent) != 0) bound = BcdReal{};
    const BcdRelation r = BcdCompare(m, bound);
    if (r == BcdRelationError) return kBadKinds;
    if (r & (BcdEqual | BcdLess)) s = SimComplex{SimExactZero(), SimExactZero()};
    return 0;
  }

  // The decimal modulus of a work element.
  std::uint16_t Modulus(const SimComplex& z, BcdReal& out) {
    // Works on a copy, because taking the modulus overwrites its operand.
    SimComplex m = z;
    LIN_TRY(SimComplexAbs(m));
    SimRational re = m.re;
    return SimToReal(re, out);
  }

  // Partial pivoting: picks the row from k downwards with the largest element in column k and
  // exchanges it with row k. Column k must already be reduced for those rows.
  std::uint16_t Pivot(int k) {
    SimComplex z{};
    LIN_TRY(Get(kLinWorkA, k, k, z));
    BcdReal best{};
    LIN_TRY(Modulus(z, best));
    int bestRow = k;
    for (int i = k + 1; i < n_; ++i) {
      LIN_TRY(Get(kLinWorkA, i, k, z));
      bool widened = false;
      LIN_TRY(Widen(best, z, &widened));
      if (widened) bestRow = i;
    }
    BcdReal threshold{};
    BcdFromInt16(1, threshold);
    // Where the arithmetic cannot reach 1E-999, only an exact zero pivot
    // counts as singular.
    if (BcdScalePow10(threshold, -999) != 0) threshold = BcdReal{};
    BcdReal probe = best;
    // Tested apart from the threshold, which may itself have become 0; a zero pivot would not
    // compare as less than that.
    if (BcdIsZero(probe) == BcdEqual) return kSingular;
    probe = best;
    if (BcdCompare(probe, threshold) == BcdLess) return kSingular;
    if (bestRow != k) {
      // Whole rows move, including the finished factors left of column k, and b moves along below.
      // The factors therefore stay with their equation and no record of the exchanges is needed.
      for (int j = 0; j < n_; ++j) {
        SimComplex a{}, b{};
        LIN_TRY(Get(kLinWorkA, k, j, a));
        LIN_TRY(Get(kLinWorkA, bestRow, j, b));
        LIN_TRY(Set(kLinWorkA, sizeA_, k, j, b));
        LIN_TRY(Set(kLinWorkA, sizeA_, bestRow, j, a));
      }
      SimComplex a{}, b{};
      LIN_TRY(Get(kLinWorkB, k, 0, a));
      LIN_TRY(Get(kLinWorkB, bestRow, 0, b));
      LIN_TRY(Set(kLinWorkB, sizeB_, k, 0, b));
      LIN_TRY(Set(kLinWorkB, sizeB_, bestRow, 0, a));
    }
    return 0;
  }

  // The decimal exponent of z's larger part; false for zero or a value
  // that is not finite (loading reports the latter).
  static bool ExponentOf(const BcdComplex& z, int& e) {
    bool any = false;
    for (const BcdReal& part : {z.re, z.im}) {
      BcdReal probe = part;
      // Such parts do not take part in the maximum. If neither part counts, e is not written, so a
      // caller must test the result before using it.
      if (BcdKindOf(part) != BcdKind::Finite || BcdIsZero(probe) == BcdEqual) continue;
      const int pe = BcdExponent(part);
      if (!any || pe > e) e = pe;
      any = true;
    }
    return any;
  }

  // Exponents from -13 to 12 need no shift; otherwise the largest is brought to 0: exponent 200
  // gives -200 and exponent -40 gives 40.
  static int ShiftToward1(bool any, int largest) {
    if (!any || (largest >= kPlainLowExponent && largest <= kPlainHighExponent)) return 0;
    return -largest;
  }

  // Powers of ten for the columns of A, then for its rows (b shares them).
  std::uint16_t PlanScaling(const char* nameA) {
    // A plain copy of A in row order: the element of row i and column j is at i * n + j. It saves
    // reading the store twice for the two passes.
    std::vector<BcdComplex> a(static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_));
    for (int i = 0; i < n_; ++i) {
      for (int j = 0; j < n_; ++j) {
        if (BcdComplexGetMatrixElement(folder_, nameA, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j),
                                       a[static_cast<std::size_t>(i * n_ + j)]) != 0) {
          return kStoreFailed;
        }
      }
    }
    columnShift_.assign(static_cast<std::size_t>(n_), 0);
    rowShift_.assign(static_cast<std::size_t>(n_), 0);
    for (int j = 0; j < n_; ++j) {
      bool any = false;
      int largest = 0;
      for (int i = 0; i < n_; ++i) {
        int e = 0;
        if (!ExponentOf(a[static_cast<std::size_t>(i * n_ + j)], e)) continue;
        if (!any || e > largest) largest = e;
        any = true;
      }
      columnShift_[static_cast<std::size_t>(j)] = ShiftToward1(any, largest);
    }
    for (int i = 0; i < n_; ++i) {
      bool any = false;
      int largest = 0;
      for (int j = 0; j < n_; ++j) {
        int e = 0;
        if (!ExponentOf(a[static_cast<std::size_t>(i * n_ + j)], e)) continue;
        // Rows are measured as the column shifts will leave them. If a column is shifted by -300
        // and a row has just an element of exponent 5 there, the row sees -295 and gets a shift of
        // 295.
        e += columnShift_[static_cast<std::size_t>(j)];
        if (!any || e > largest) largest = e;
        any = true;
      }
      rowShift_[static_cast<std::size_t>(i)] = ShiftToward1(any, largest);
    }
    return 0;
  }

  // z * 10^shift part by part. A part pushed below the double range is
  // negligible beside its row's largest element and becomes 0; one pushed
  // above it can only be a right-hand side whose solution leaves the range.
  static std::uint16_t Shift(BcdComplex& z, int shift) {
    if (shift == 0) return 0;
    for (BcdReal* part : {&z.re, &z.im}) {
      // A failed shift upwards is reported to the caller; a failed shift downwards turns the part
      // into 0.
      if (BcdShiftPow10(*part, shift) == 0) continue;
      if (shift > 0) return kBadKinds;
      *part = BcdReal{};
    }
    return 0;
  }

  // Needs the shifts from PlanScaling. A row shift multiplies both sides of an equation, so A and
  // b share it. A column shift changes the unknown instead, so it applies to A alone and
  // WriteSolution has to undo it.
  std::uint16_t Load(const char* source, const char* work, int rows, int columns, std::uint32_t size, bool matrixA) {
    if (McsCreateMatrix(folder_, work, size, static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns),
                        kWorkKind) != 0) {
      return kStoreFailed;
    }
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        BcdComplex z{};
        if (BcdComplexGetMatrixElement(folder_, source, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j),
                                       z) != 0) {
          return kStoreFailed;
        }
        // Checked before shifting and conversion, so that bad input gets its own code.
        if (!num::IsFinite(z)) return kNotFinite;
        const int shift = rowShift_[static_cast<std::size_t>(i)] + (matrixA ? columnShift_[static_cast<std::size_t>(j)] : 0);
        LIN_TRY(Shift(z, shift));
        SimComplex s{};
        // The status can be ignored, since a part without a fraction is loaded as a decimal.
        SimComplexFromBcd(z, s);
        LIN_TRY(Set(work, size, i, j, s));
      }
    }
    return 0;
  }

  std::uint16_t Product(const char* nameA, int ra, int ca, const char* nameB, int rb, int cb, SimComplex& p) {
    SimComplex b{};
    // p serves as the first factor and then receives the product.
    LIN_TRY(Get(nameA, ra, ca, p));
    LIN_TRY(Get(nameB, rb, cb, b));
    return SimComplexMul(p, b);
  }

  std::uint16_t WriteSolution(const char* nameX, int row, const SimComplex& value) {
    BcdComplex z{};
    LIN_TRY(SimComplexToBcd(value, z));
    // An undefined value left by an earlier division arrives here with status 0, so this test is
    // what stops it from being stored as a solution.
    if (!num::IsFinite(z)) return kBadKinds;
    // Undo the column's scaling: x_j = y_j * 10^shift.
    LIN_TRY(Shift(z, columnShift_[static_cast<std::size_t>(row)]));
    const std::uint32_t r = static_cast<std::uint32_t>(row);
    // A real result stores the real part alone. The element is set in nameX, which this class
    // never creates.
    const int status = complexResult_ ? McsSetMatrixElement(folder_, nameX, sizeof(BcdComplex), r, 0, 2, &z)
                                      : McsSetMatrixElement(folder_, nameX, sizeof(BcdReal), r, 0, 1, &z.re);
    return status == 0 ? 0 : kStoreFailed;
  }

  // Solves the two-unknown case from the loaded work matrices. For 2x + y = 5 and x + 3y = 10, det
  // is 6 - 1 = 5, x1 = 3/5 * 5 - 1/5 * 10 = 1 and x2 = -(1/5 * 5 - 2/5 * 10) = 3.
  std::uint16_t Cramer(const char* nameX) {
    SimComplex a{}, b{}, c{}, d{}, e{}, f{};
    LIN_TRY(Get(kLinWorkA, 0, 0, a));
    LIN_TRY(Get(kLinWorkA, 0, 1, b));
    LIN_TRY(Get(kLinWorkA, 1, 0, c));
    LIN_TRY(Get(kLinWorkA, 1, 1, d));
    LIN_TRY(Get(kLinWorkB, 0, 0, e));
    LIN_TRY(Get(kLinWorkB, 1, 0, f));
    SimComplex det = a;
    LIN_TRY(SimComplexMul(det, d));
    SimComplex bc = b;
    LIN_TRY(SimComplexMul(bc, c));
    BcdReal largest{};
    // Both products count as terms of the determinant: ad is recorded here and bc inside Reduce,
    // before Settle decides whether the difference is real.
    LIN_TRY(Widen(largest, det));
    LIN_TRY(Reduce(det, bc, largest));
    LIN_TRY(Settle(det, largest));
    const std::uint16_t zero = SimComplexIsZero(det);
    if (zero == BcdEqual) return kSingular;
    if (zero != BcdUnequal) return zero != 0 ? zero : kBadKinds;
    // x1 = (d/det) e - (b/det) f; x2 = -((c/det) e - (a/det) f)
    auto term = [&](SimComplex p, const SimComplex& q, SimComplex& out) -> std::uint16_t {
      LIN_TRY(SimComplexDiv(p, det));
      LIN_TRY(SimComplexMul(p, q));
      out = p;
      return 0;
    };
    SimComplex x1{}, t{}, x2{};
    LIN_TRY(term(d, e, x1));
    LIN_TRY(term(b, f, t));
    LIN_TRY(SimComplexSub(x1, t));
    LIN_TRY(term(c, e, x2));
    LIN_TRY(term(a, f, t));
    LIN_TRY(SimComplexSub(x2, t));
    SimComplexNegate(x2);
    // Both unknowns are finished before the first is written.
    LIN_TRY(WriteSolution(nameX, 0, x1));
    return WriteSolution(nameX, 1, x2);
  }

  // Factors A into L and U in place: L keeps its diagonal, while U has ones on its diagonal that
  // are not stored. With top rows 2 4 2 and 1 5 4, u01 = 2, u02 = 1 and l11 = 5 - 1 * 2 = 3; if
  // row 1 stays the pivot, u12 = (4 - 1 * 1) / 3 = 1. For n = 1 just the pivot checks have an
  // effect.
  std::uint16_t Decompose() {
    LIN_TRY(Pivot(0));
    // A nonzero answer from the break poll ends the solve with that status; polling once per pivot
    // step keeps a long solve interruptible.
    LIN_TRY(NumPollBreak());
    SimComplex a00{};
    LIN_TRY(Get(kLinWorkA, 0, 0, a00));
    for (int j = 1; j < n_; ++j) {
      SimComplex a{};
      LIN_TRY(Get(kLinWorkA, 0, j, a));
      LIN_TRY(SimComplexDiv(a, a00));
      LIN_TRY(SetA(0, j, a));
    }
    for (int k = 1; k <= n_ - 2; ++k) {
      // Column k of L: the products of the factors already found to the left and above are taken
      // from each element at or below the diagonal.
      for (int i = k; i < n_; ++i) {
        SimComplex s{};
        LIN_TRY(Get(kLinWorkA, i, k, s));
        BcdReal largest{};
        LIN_TRY(Widen(largest, s));
        for (int j = 0; j < k; ++j) {
          SimComplex p{};
          LIN_TRY(Product(kLinWorkA, i, j, kLinWorkA, j, k, p));
          LIN_TRY(Reduce(s, p, largest));
        }
        LIN_TRY(Settle(s, largest));
        LIN_TRY(SetA(i, k, s));
      }
      // Has to come after the column is reduced, as it compares those values, and before row k of
      // U is formed, as it may change which row that is.
      LIN_TRY(Pivot(k));
      LIN_TRY(NumPollBreak());
      SimComplex akk{};
      LIN_TRY(Get(kLinWorkA, k, k, akk));
      const std::uint16_t diagonalZero = SimComplexIsZero(akk);
      if (diagonalZero != BcdEqual && diagonalZero != BcdUnequal) return diagonalZero != 0 ? diagonalZero : kBadKinds;
      for (int j = k + 1; j < n_; ++j) {
        SimComplex s{};
        LIN_TRY(Get(kLinWorkA, k, j, s));
        BcdReal largest{};
        LIN_TRY(Widen(largest, s));
        for (int i = 0; i < k; ++i) {
          SimComplex p{};
          LIN_TRY(Product(kLinWorkA, k, i, kLinWorkA, i, j, p));
          LIN_TRY(Reduce(s, p, largest));
        }
        // Settled before the division, because largest was measured on the undivided terms.
        LIN_TRY(Settle(s, largest));
        if (diagonalZero == BcdEqual) {
          s = SimComplex{SimExactZero(), SimExactZero()};
        } else {
          LIN_TRY(SimComplexDiv(s, akk));
        }
        LIN_TRY(SetA(k, j, s));
      }
    }
    // The last diagonal element stands apart: no row is left to exchange with and no element of U
    // lies to its right. It is still reduced and checked, since a singular matrix may show itself
    // here first.
    const int last = n_ - 1;
    SimComplex s{};
    LIN_TRY(Get(kLinWorkA, last, last, s));
    BcdReal largest{};
    LIN_TRY(Widen(largest, s));
    for (int j = 0; j < last; ++j) {
      SimComplex p{};
      LIN_TRY(Product(kLinWorkA, last, j, kLinWorkA, j, last, p));
      LIN_TRY(Reduce(s, p, largest));
    }
    LIN_TRY(Settle(s, largest));
    LIN_TRY(SetA(last, last, s));
    SimComplex m = s;
    LIN_TRY(SimComplexAbs(m));
    const std::uint16_t zero = SimIsZero(m.re);
    if (zero == BcdEqual) return kSingular;
    if (zero != BcdUnequal) return kBadKinds;
    return 0;
  }

  // Solves L y = b from the top down, then U x = y from the bottom up. The row exchanges were
  // already applied to b, so its elements are taken in order.
  std::uint16_t Substitute(const char* nameX) {
    if (McsCreateMatrix(folder_, kLinWorkY, sizeY_, static_cast<std::uint32_t>(n_), 1, kWorkKind) != 0) {
      return kStoreFailed;
    }
    for (int i = 0; i < n_; ++i) {
      SimComplex s{}, aii{};
      LIN_TRY(Get(kLinWorkB, i, 0, s));
      BcdReal largest{};
      LIN_TRY(Widen(largest, s));
      for (int j = 0; j < i; ++j) {
        SimComplex p{};
        LIN_TRY(Product(kLinWorkA, i, j, kLinWorkY, j, 0, p));
        LIN_TRY(Reduce(s, p, largest));
      }
      LIN_TRY(Settle(s, largest));
      LIN_TRY(Get(kLinWorkA, i, i, aii));
      // The diagonal of L is the divisor; a zero is reported as singular before the division can
      // turn it into an undefined value.
      const std::uint16_t zero = SimComplexIsZero(aii);
      if (zero == BcdEqual) return kSingular;
      if (zero != BcdUnequal) return zero != 0 ? zero : kBadKinds;
      LIN_TRY(SimComplexDiv(s, aii));
      SimComplexToExact(s);
      LIN_TRY(Set(kLinWorkY, sizeY_, i, 0, s));
    }
    if (McsCreateMatrix(folder_, kLinWorkX, sizeY_, static_cast<std::uint32_t>(n_), 1, kWorkKind) != 0) {
      return kStoreFailed;
    }
    // Runs backwards because row i needs the unknowns after it. There is no division, since the
    // diagonal of U is 1.
    for (int i = n_ - 1; i >= 0; --i) {
      SimComplex s{};
      LIN_TRY(Get(kLinWorkY, i, 0, s));
      BcdReal largest{};
      LIN_TRY(Widen(largest, s));
      for (int j = i + 1; j < n_; ++j) {
        SimComplex p{};
        LIN_TRY(Product(kLinWorkA, i, j, kLinWorkX, j, 0, p));
        LIN_TRY(Reduce(s, p, largest));
      }
      LIN_TRY(Settle(s, largest));
      SimComplexToExact(s);
      LIN_TRY(Set(kLinWorkX, sizeY_, i, 0, s));
    }
    // The remaining steps read the solution copy alone, so the other work matrices can go before
    // the results are written.
    McsDeleteItem(folder_, kLinWorkA);
    McsDeleteItem(folder_, kLinWorkB);
    McsDeleteItem(folder_, kLinWorkY);
    // A separate pass, so no result is stored until the back substitution has succeeded for all
    // rows.
    for (int i = 0; i < n_; ++i) {
      SimComplex s{};
      LIN_TRY(Get(kLinWorkX, i, 0, s));
      LIN_TRY(WriteSolution(nameX, i, s));
    }
    return 0;
  }

  std::uint16_t Run(const char* nameA, const char* nameB, const char* nameX) {
    std::uint8_t kindsA = 0, kindsB = 0;
    if (McsMatrixKinds(folder_, nameA, &kindsA) != 0 || McsMatrixKinds(folder_, nameB, &kindsB) != 0) {
      return kStoreFailed;
    }
    // A complex matrix may hold real elements too: any mix of the two
    // number kinds is a system to solve.
    for (std::uint8_t kinds : {kindsA, kindsB}) {
      // A matrix with no kinds at all is refused, as is one with a bit other than real or complex.
      if (kinds == 0 || (kinds & ~(kRealBit | kComplexBit)) != 0) return kBadKinds;
    }
    const bool complexA = (kindsA & kComplexBit) != 0;
    const bool complexB = (kindsB & kComplexBit) != 0;
    sizeA_ = complexA ? sizeof(SimComplex) : sizeof(SimRational);
    sizeB_ = complexB ? sizeof(SimComplex) : sizeof(SimRational);
    // A complex element on either side can make the unknowns complex, so one complex operand is
    // enough to choose the wide result.
    complexResult_ = complexA || complexB;
    sizeY_ = complexResult_ ? sizeof(SimComplex) : sizeof(SimRational);
    // The shifts must be planned before loading, which reads them for both matrices.
    LIN_TRY(PlanScaling(nameA));
    LIN_TRY(Load(nameA, kLinWorkA, n_, n_, sizeA_, true));
    LIN_TRY(Load(nameB, kLinWorkB, n_, 1, sizeB_, false));
    if (n_ == 2) return Cramer(nameX);
    LIN_TRY(Decompose());
    LIN_TRY(NumPollBreak());
    return Substitute(nameX);
  }

 private:
  int n_;
  // Borrowed, not copied: the string has to outlive the object.
  const char* folder_;
  std::uint32_t sizeA_ = sizeof(SimRational);
  std::uint32_t sizeB_ = sizeof(SimRational);
  std::uint32_t sizeY_ = sizeof(SimRational);
  bool complexResult_ = false;
  // Powers of ten by original row number. Loading is their last use, so Pivot can exchange rows
  // without exchanging these.
  std::vector<int> rowShift_;
  // Used twice: when A is loaded and, with the same sign, when the solution is written. Columns
  // are never exchanged, so the index stays that of the unknown.
  std::vector<int> columnShift_;
};

}  // namespace

// Returns 0 with the solution in nameX, or a nonzero status. On failure the two input matrices are
// deleted along with the result, so a caller that still needs them must keep its own copies; on
// success they stay.
std::uint16_t NumSolveLinearSystem(int n, const char* folder, const char* nameA, const char* nameB,
                                   const char* nameX) {
  num::BusyPeriod busy;
  // This status stands when n is below 1, and such a call takes the same failure path, deletions
  // included.
  std::uint16_t status = kBadKinds;
  if (n >= 1) {
    LinearSolve solve(n, folder);
    status = solve.Run(nameA, nameB, nameX);
  }
  // Covers the early exits and the two-unknown case, which leave work matrices behind. After a
  // full substitution some are already gone, and the result of the deletion is not looked at.
  for (const char* work : {kLinWorkA, kLinWorkB, kLinWorkY, kLinWorkX}) McsDeleteItem(folder, work);
  if (status != 0) {
    McsDeleteItem(folder, nameA);
    McsDeleteItem(folder, nameB);
    McsDeleteItem(folder, nameX);
  }
  return status;
}
