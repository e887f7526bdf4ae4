/*
 * Sorts, combines, sums and multiplies numbers kept in list and matrix items. Each sort entry
 * obtains raw pointers to 12-byte elements and hands them to one shared heap sort, which compares
 * by the first array and moves all arrays alike. The arithmetic goes element by element through
 * the store's get and set calls, while the matrix product is gathered in memory before its target
 * is created. The loops poll for a break, and its code is returned as an ordinary nonzero result.
 */
#include "backup/apps/statistics/calc/descriptive/stat_work_lists.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

namespace {

// The contiguous element data of a list of at least count 12-byte reals.
uint16_t RealData(const char* folder, const char* name, uint32_t count, uint8_t** data) {
  uint8_t kinds = 0;
  uint32_t n = 0;
  uint32_t itemSize = 0;
  if (McsListKinds(folder, name, &kinds) != 0 ||
      McsGetListHeader(folder, name, nullptr, nullptr, nullptr, &itemSize, &n) != 0) {
    return 4;
  }
  // The size test accepts only items of exactly 4 + 16n bytes, so a list of 3 reals must measure
  // 52. Together with the kind test it justifies the fixed 12-byte stride used by At and Put.
  if (kinds != 0x01 || count > n || static_cast<uint64_t>(itemSize) != 4 + 16ull * n) return 8;
  uint32_t size = 0;
  if (McsLocateListElement(folder, name, 0, &size, data, nullptr) != 0 || size != 12) return 4;
  return 0;
}

Real At(const uint8_t* data, uint32_t i) {
  Real r;
  std::memcpy(r.v.bytes, data + 12ull * i, 12);
  return r;
}

void Put(uint8_t* data, uint32_t i, const Real& r) { std::memcpy(data + 12ull * i, r.v.bytes, 12); }

// A relation that is neither less nor equal counts as false, so the heap sort then keeps the left
// child.
bool LessOrEqual(const Real& a, const Real& b) {
  const BcdRelation r = Compare(a, b);
  return r == BcdLess || r == BcdEqual;
}

// The classical heap sort on positions 1..n of the key data, each move
// made in every list of `all`.
uint16_t HeapSort(uint32_t n, uint8_t* key, const std::vector<uint8_t*>& all) {
  if (n <= 1) return 0;
  // Heap positions count from 1, so that the children of i are 2i and 2i + 1; hence the - 1 in
  // each access.
  auto move = [&](uint32_t to, uint32_t from) {
    for (uint8_t* d : all) std::memcpy(d + 12ull * (to - 1), d + 12ull * (from - 1), 12);
  };
  std::vector<Real> record(all.size());
  auto take = [&](uint32_t from) {
    for (size_t k = 0; k < all.size(); ++k) record[k] = At(all[k], from - 1);
  };
  auto place = [&](uint32_t to) {
    for (size_t k = 0; k < all.size(); ++k) Put(all[k], to - 1, record[k]);
  };
  // While l > 1 the loop builds the heap, afterwards it extracts from it. For n = 5, l starts at
  // 3, so rows 2 and 1 are sifted first, then r shrinks from 5 down to 1.
  uint32_t l = n / 2 + 1, r = n;
  for (;;) {
    // Polled only between sifts, when no row is held in record: a break leaves every row present
    // and the lists still aligned, just not in order.
    if (const uint16_t b = StatPollBreak()) return b;
    if (l > 1) {
      --l;
      take(l);
    } else {
      // The last row must be saved before the largest one, at position 1, overwrites it; the saved
      // row is then sifted down from the top.
      take(r);
      move(r, 1);
      if (--r == 1) {
        place(1);
        return 0;
      }
    }
    // The key is taken from record[0], so callers must pass the key array as the first entry of
    // all.
    const Real k = record[0];
    uint32_t i = l, j = l * 2;
    while (j <= r) {
      // Picks the larger child, the right one on a tie. The test j < r comes first and keeps the
      // comparison inside the current heap.
      if (j < r && LessOrEqual(At(key, j - 1), At(key, j))) ++j;
      if (Less(k, At(key, j - 1))) {
        move(i, j);
        i = j;
        j = 2 * i;
      } else {
        break;
      }
    }
    place(i);
  }
}

using Operation = Real (*)(const Real&, const Real&);

// Both operands are read before the target element is written, so c may be the same list as a or
// b. A failure or break at element i leaves elements 0 to i - 1 of c already replaced.
uint16_t Elementwise(uint32_t count, const StatListRef& a, const StatListRef* b, const StatListRef& c, Operation op) {
  for (uint32_t i = 0; i < count; ++i) {
    Real x, y;
    int kind = 1;
    if (McsGetListElement(a.folder, a.name, 12, i, &kind, x.v.bytes) != 0) return 4;
    if (b != nullptr && McsGetListElement(b->folder, b->name, 12, i, &kind, y.v.bytes) != 0) return 4;
    Real result = op(x, b != nullptr ? y : x);
    if (const uint16_t e = CheckError(result)) return e;
    // The kind written is whatever the last read left in the variable, which is b's when there is
    // a second operand.
    if (McsSetListElement(c.folder, c.name, 12, i, kind, result.v.bytes) != 0) return 4;
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  return 0;
}

}  // namespace

uint16_t StatHeapSortValues(std::vector<Real>& values) {
  // A Real is its 12 decimal bytes, so the values lie one after another
  // as in a list item of reals.
  static_assert(sizeof(Real) == 12 && std::is_trivially_copyable_v<Real>);
  // An empty vector may give a null pointer here; HeapSort returns for n <= 1 before using it.
  auto* data = reinterpret_cast<uint8_t*>(values.data());
  return HeapSort(static_cast<uint32_t>(values.size()), data, {data});
}

uint16_t StatListHeapSort(uint32_t count, const char* folder, const char* name) {
  uint8_t* data = nullptr;
  if (const uint16_t e = RealData(folder, name, count, &data)) return e;
  return HeapSort(count, data, {data});
}

uint16_t StatHeapSortByKey(uint32_t count, const char* folder, const char* key, const char* second,
                           const char* third) {
  // Locate the three after one another: none of these calls moves data.
  uint8_t *k = nullptr, *s = nullptr, *t = nullptr;
  // All three lists are checked before the first move, so a rejected list leaves the others
  // unchanged.
  if (const uint16_t e = RealData(folder, key, count, &k)) return e == 8 ? 8 : 4;
  if (const uint16_t e = RealData(folder, second, count, &s)) return e == 8 ? 8 : 4;
  if (const uint16_t e = RealData(folder, third, count, &t)) return e == 8 ? 8 : 4;
  return HeapSort(count, k, {k, s, t});
}

uint16_t StatListAdd(uint32_t count, const StatListRef& a, const StatListRef& b, const StatListRef& c) {
  // The lambda captures nothing, which lets it convert to the plain function pointer Operation.
  return Elementwise(count, a, &b, c, [](const Real& x, const Real& y) { return x + y; });
}
uint16_t StatListSub(uint32_t count, const StatListRef& a, const StatListRef& b, const StatListRef& c) {
  return Elementwise(count, a, &b, c, [](const Real& x, const Real& y) { return x - y; });
}
uint16_t StatListMul(uint32_t count, const StatListRef& a, const StatListRef& b, const StatListRef& c) {
  return Elementwise(count, a, &b, c, [](const Real& x, const Real& y) { return x * y; });
}
uint16_t StatListSquare(uint32_t count, const StatListRef& a, const StatListRef& c) {
  return Elementwise(count, a, nullptr, c, [](const Real& x, const Real&) { return Square(x); });
}

int StatListSum(const StatListRef& list, Real& out) {
  uint32_t count = 0;
  if (const uint16_t e = StatCheckLists({list}, &count)) {
    out = Real::Error(e == 9 ? 8 : e);
    return 1;
  }
  std::vector<Real> values;
  if (const uint16_t e = StatReadList(list, values)) {
    out = Real::Error(e);
    return 1;
  }
  out = Real::Int(0);
  // An arithmetic error does not end the loop; the state of the final sum decides the return
  // value.
  for (const Real& v : values) {
    out += v;
    CheckError(out);
    if (const uint16_t brk = StatPollBreak()) {
      out = Real::Error(brk);
      return 1;
    }
  }
  return out.IsError() ? 1 : 0;
}

namespace {

// An element of a product operand as a complex number: a 24-byte element
// carries its imaginary part after the real one, a real element has none.
bool ProductOperandAt(const StatListRef& m, uint32_t row, uint32_t column, BcdComplex& out) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // An element shorter than 12 bytes is refused, as the copy below takes 12 bytes unconditionally.
  if (McsLocateMatrixElement(m.folder, m.name, row, column, &size, &data, nullptr) != 0 || size < 12) return false;
  out = BcdComplex{};
  std::memcpy(out.re.bytes, data, 12);
  if (size >= 24) std::memcpy(out.im.bytes, data + 12, 12);
  else out.im = Real::Int(0).v;
  return true;
}

}  // namespace

uint16_t StatMatrixProduct(const StatListRef& a, const StatListRef& b, const StatListRef& c, int mode) {
  uint32_t m = 0, p = 0, rowsB = 0, q = 0;
  if (McsGetMatrixDims(a.folder, a.name, nullptr, nullptr, nullptr, nullptr, &m, &p) != 0 ||
      McsGetMatrixDims(b.folder, b.name, nullptr, nullptr, nullptr, nullptr, &rowsB, &q) != 0) {
    return 4;
  }
  const bool complex = mode != 1;
  // Results are held row by row, so with q = 3 element (1, 2) is at index 5. Since c is created
  // only after all operands are read, it may name a or b, and an error or break before then leaves
  // it untouched.
  std::vector<BcdComplex> product(static_cast<size_t>(m) * q);
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t j = 0; j < q; ++j) {
      BcdComplex s{Real::Int(0).v, Real::Int(0).v};
      for (uint32_t k = 0; k < p; ++k) {
        BcdComplex x, y;
        if (!ProductOperandAt(a, i, k, x) || !ProductOperandAt(b, k, j, y)) return 4;
        if (complex) {
          // The product is left in x, which the next call adds to s.
          BcdComplexMul(x, y);
          BcdComplexAdd(s, x);
        } else {
          // Only the real parts enter here, so mode 1 ignores the imaginary part of a 24-byte
          // element.
          s.re = (Real(s.re) + Real(x.re) * Real(y.re)).v;
        }
      }
      product[static_cast<size_t>(i) * q + j] = s;
    }
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  // Complex products start as complex zeros; a real sum is written as a
  // 12-byte real element, an error sum leaves its element as created.
  if (McsCreateMatrix(c.folder, c.name, complex ? 24 : 12, m, q, complex ? 2 : 1) != 0) return 4;
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t j = 0; j < q; ++j) {
      const BcdComplex& s = product[static_cast<size_t>(i) * q + j];
      int code = 0;
      if (!complex) {
        code = McsSetMatrixElement(c.folder, c.name, 12, i, j, 1, s.re.bytes);
      } else {
        switch (BcdComplexKind(s)) {
          case BcdComplexIsReal: code = McsSetMatrixElement(c.folder, c.name, 12, i, j, 1, s.re.bytes); break;
          case BcdComplexIsComplex: code = McsSetMatrixElement(c.folder, c.name, 24, i, j, 2, &s); break;
          default: break;
        }
      }
      // By now c has been created, so a failed write leaves it partly filled.
      if (code != 0) return 4;
    }
  }
  return 0;
}

}  // namespace statcalc
