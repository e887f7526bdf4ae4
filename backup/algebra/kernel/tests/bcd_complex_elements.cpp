// Decimal complex numbers read from and written to list and matrix
// elements: widths and kinds chosen by the value and the element, the
// neighbours left alone, and refusals that leave the store as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

BcdComplex ComplexOf(const char* re, const char* im) { return {bcd_test::Value(re), bcd_test::Value(im)}; }

// Copies the raw image of an object, so the tests compare bits rather than values: a zero with an
// exponent word and a plain zero come out different.
Bytes BytesOf(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return Bytes(b, b + n);
}

class ComplexElementTest : public storetest::StoreTest {
 protected:
  // Size, kind and bytes of list element i.
  Bytes ListElement(uint32_t i, uint32_t* size, int* kind) {
    uint8_t* data = nullptr;
    EXPECT_EQ(McsLocateListElement("main", "L", i, size, &data, kind), 0);
    // The copy does not depend on the located pointer once later calls change the store. A failed
    // lookup that leaves the pointer null gives an empty vector after the recorded failure, not a
    // null read.
    return data == nullptr ? Bytes{} : BytesOf(data, *size);
  }

  // Runs the operation once between two snapshots of the arena and compares them byte by byte, so
  // a write that moved or resized something before noticing the problem fails here even when its
  // status is right.
  void ExpectRefused(int status, const std::function<int()>& operation) {
    const Bytes before = storetest::ArenaBytesWithoutMask();
    EXPECT_EQ(operation(), status);
    EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before)
        << storetest::FirstDifference(before, storetest::ArenaBytesWithoutMask());
    storetest::Check();
  }
};

TEST_F(ComplexElementTest, SetChoosesWidthAndKindByValueAndElement) {
  BcdComplex oddZero = ComplexOf("0", "0");
  // The digits stay zero and the word alone sets this apart from a plain zero, whose twelve bytes
  // are all zero. The table expects it to be kept as an imaginary part, in 24 bytes.
  BcdSetExponentWord(oddZero.im, 0x1001);  // a zero written with an exponent
  // In these rows a zero imaginary part lets the value live in 12 bytes of kind 1, but an element
  // that already has 24 bytes or more ends up with 24 and kind 2. So a real 9 written over 32
  // bytes shrinks the element to 24, while over 4 bytes it grows it to 12.
  struct Row {
    const char* what;
    uint32_t elementSize;  // of the element before the write
    int elementKind;
    BcdComplex z;
    uint32_t size;  // afterwards
    int kind;
  } rows[] = {
      {"real into a real element", 12, 1, ComplexOf("2.5", "0"), 12, 1},
      {"complex into a real element grows it", 12, 1, ComplexOf("1", "-2"), 24, 2},
      {"real into a complex element keeps 24 bytes", 24, 2, ComplexOf("-7", "0"), 24, 2},
      {"complex into a complex element", 24, 2, ComplexOf("3E200", "4E-200"), 24, 2},
      {"real into a wider element takes the complex width", 32, 6, ComplexOf("9", "0"), 24, 2},
      {"real into a short element of another kind", 4, 6, ComplexOf("9", "0"), 12, 1},
      {"zero with an exponent word counts as complex", 12, 1, oddZero, 24, 2},
      {"an error real part alone stays real", 12, 1, ComplexOf("err16", "0"), 12, 1},
      {"an error imaginary part is kept", 12, 1, ComplexOf("1", "err8"), 24, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(McsCreateList("main", "L", row.elementSize, 3, row.elementKind), 0);
    // Elements 0 and 2 get a known pattern on both sides of the target, so a resize of element 1
    // that shifts too few or too many bytes shows up in one of them.
    const Bytes neighbour(row.elementSize, 0x5A);
    ASSERT_EQ(McsSetListElement("main", "L", row.elementSize, 0, row.elementKind, neighbour.data()), 0);
    ASSERT_EQ(McsSetListElement("main", "L", row.elementSize, 2, row.elementKind, neighbour.data()), 0);

    ASSERT_EQ(BcdComplexSetListElement("main", "L", 1, row.z), 0);

    uint32_t size = 0;
    int kind = 0;
    const Bytes stored = ListElement(1, &size, &kind);
    EXPECT_EQ(size, row.size);
    EXPECT_EQ(kind, row.kind);
    BcdComplex expected = row.z;
    // Twelve bytes hold the real part alone, so reading back has to supply the zero imaginary
    // part.
    if (row.size == 12) expected.im = BcdReal{};
    EXPECT_EQ(stored, BytesOf(&expected, row.size));
    for (uint32_t other : {0u, 2u}) {
      uint32_t otherSize = 0;
      int otherKind = 0;
      EXPECT_EQ(ListElement(other, &otherSize, &otherKind), neighbour) << "element " << other;
    }
    // Starts as 5+5i, so a read that fills the real part and leaves the imaginary part alone is
    // caught.
    BcdComplex back = ComplexOf("5", "5");
    ASSERT_EQ(BcdComplexGetListElement("main", "L", 1, back), 0);
    EXPECT_EQ(BytesOf(&back, 24), BytesOf(&expected, 24));
    storetest::Check();
    // The next row creates L again with its own element size and kind.
    ASSERT_EQ(McsDeleteItem("main", "L"), 0);
  }
}

TEST_F(ComplexElementTest, GetReadsEachWidthAndRefusesShortOrMissingElements) {
  ASSERT_EQ(McsCreateList("main", "L", 12, 4, 1), 0);
  const BcdComplex c = ComplexOf("1.5", "-2.25");
  const BcdReal r = bcd_test::Value("-4E-7");
  // The list was created with 12-byte elements, but each write gives its element a size of its
  // own, so one list offers 24, 12, 4 and 36 bytes.
  ASSERT_EQ(McsSetListElement("main", "L", 24, 0, 2, &c), 0);
  ASSERT_EQ(McsSetListElement("main", "L", 12, 1, 1, &r), 0);
  const uint8_t multiplicity[4] = {3, 0, 0, 0};
  ASSERT_EQ(McsSetListElement("main", "L", 4, 2, 6, multiplicity), 0);
  const Bytes wide(36, 0x11);
  ASSERT_EQ(McsSetListElement("main", "L", 36, 3, 18, wide.data()), 0);
  ASSERT_EQ(Put("main", "text", 8), 0);

  BcdComplex z = ComplexOf("9", "9");
  ASSERT_EQ(BcdComplexGetListElement("main", "L", 0, z), 0);
  EXPECT_EQ(BytesOf(&z, 24), BytesOf(&c, 24));
  // z still holds -2.25 as its imaginary part from the read before, so this also shows that
  // reading a 12-byte element clears it.
  ASSERT_EQ(BcdComplexGetListElement("main", "L", 1, z), 0);
  const BcdComplex realOnly{r, BcdReal{}};
  EXPECT_EQ(BytesOf(&z, 24), BytesOf(&realOnly, 24));
  // Size decides here, not kind: an element of 36 bytes and kind 18 is read through its first 24
  // bytes.
  ASSERT_EQ(BcdComplexGetListElement("main", "L", 3, z), 0);
  EXPECT_EQ(BytesOf(&z, 24), Bytes(24, 0x11));

  struct Row {
    const char* what;
    const char* name;
    uint32_t index;
    int status;
  } rows[] = {
      {"a 4-byte element is shorter than a real", "L", 2, kElementSmaller},
      {"index past the end", "L", 4, kIndexOutOfRange},
      {"not a list", "text", 0, kNotListOrMatrix},
      {"no such item", "none", 0, memstore::kItemNotFound},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Two different nonzero parts, so a partial write before the refusal would be visible.
    BcdComplex untouched = ComplexOf("9", "8");
    const BcdComplex before = untouched;
    EXPECT_EQ(BcdComplexGetListElement("main", row.name, row.index, untouched), row.status);
    EXPECT_EQ(BytesOf(&untouched, 24), BytesOf(&before, 24));
  }
}

TEST_F(ComplexElementTest, FailingWritesLeaveTheStoreAsItWas) {
  ASSERT_EQ(McsCreateList("main", "L", 12, 2, 1), 0);
  ASSERT_EQ(McsCreateMatrix("main", "M", 12, 2, 2, 1), 0);
  ASSERT_EQ(Put("main", "text", 8), 0);
  const BcdComplex c = ComplexOf("1", "1");
  ExpectRefused(kIndexOutOfRange, [&] { return BcdComplexSetListElement("main", "L", 2, c); });
  // Lists and matrices are not interchangeable: each setter refuses the other container with the
  // same status as a plain item, although index 0 exists in it.
  ExpectRefused(kNotListOrMatrix, [&] { return BcdComplexSetListElement("main", "M", 0, c); });
  ExpectRefused(kNotListOrMatrix, [&] { return BcdComplexSetListElement("main", "text", 0, c); });
  ExpectRefused(memstore::kItemNotFound, [&] { return BcdComplexSetListElement("main", "none", 0, c); });
  ExpectRefused(kIndexOutOfRange, [&] { return BcdComplexSetMatrixElement("main", "M", 2, 0, c); });
  ExpectRefused(kIndexOutOfRange, [&] { return BcdComplexSetMatrixElement("main", "M", 0, 2, c); });
  ExpectRefused(kNotListOrMatrix, [&] { return BcdComplexSetMatrixElement("main", "L", 0, 0, c); });

  // Growing a real element to 24 bytes needs 12 more bytes of free space.
  ASSERT_EQ(Put("main", "filler", static_cast<uint32_t>(Free()) - 20 - 8), 0);
  // Both writes need an element to grow from 12 to 24 bytes, and the filler has used up the space
  // for that. The room has to be checked before bytes are moved, or the snapshots would differ.
  ExpectRefused(kNoRoomForElement, [&] { return BcdComplexSetListElement("main", "L", 0, c); });
  ExpectRefused(kNoRoomForElement, [&] { return BcdComplexSetMatrixElement("main", "M", 1, 1, c); });
  const BcdComplex real = ComplexOf("6", "0");
  EXPECT_EQ(BcdComplexSetListElement("main", "L", 0, real), 0);  // same width still fits

  ASSERT_EQ(McsLockItem("main", "L"), 0);
  ASSERT_EQ(McsLockItem("main", "M"), 0);
  // The value is real and the element already has 12 bytes, so no growth is needed in the nearly
  // full store and the lock is the one reason left to refuse.
  ExpectRefused(memstore::kItemLocked, [&] { return BcdComplexSetListElement("main", "L", 1, real); });
  ExpectRefused(memstore::kItemLocked, [&] { return BcdComplexSetMatrixElement("main", "M", 0, 0, real); });
}

TEST_F(ComplexElementTest, MatrixElementsByRowAndColumn) {
  ASSERT_EQ(McsCreateMatrix("main", "M", 12, 2, 3, 1), 0);
  // Every element distinct, written in an order that forces moves.
  for (uint32_t r = 0; r < 2; ++r) {
    for (uint32_t c = 0; c < 3; ++c) {
      // Gives 1, 2, 3 and 11, 12, 13, written from the last position to the first: 1 goes to row 1
      // column 2 and 13 to row 0 column 0. Real and complex values alternate, so three elements
      // keep 12 bytes and three grow to 24.
      const std::string re = std::to_string(r * 10 + c + 1);
      const BcdComplex z = (r + c) % 2 == 0 ? ComplexOf(re.c_str(), "0") : ComplexOf(re.c_str(), "-0.5");
      ASSERT_EQ(BcdComplexSetMatrixElement("main", "M", 1 - r, 2 - c, z), 0);
    }
  }
  // Reading starts after the last write, so elements stored early are checked after later ones
  // have grown.
  for (uint32_t r = 0; r < 2; ++r) {
    for (uint32_t c = 0; c < 3; ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      const uint32_t wr = 1 - r, wc = 2 - c;
      const std::string re = std::to_string(r * 10 + c + 1);
      const bool complex = (r + c) % 2 != 0;
      const BcdComplex expected = complex ? ComplexOf(re.c_str(), "-0.5") : ComplexOf(re.c_str(), "0");
      BcdComplex z{};
      ASSERT_EQ(BcdComplexGetMatrixElement("main", "M", wr, wc, z), 0);
      EXPECT_EQ(BytesOf(&z, 24), BytesOf(&expected, 24));
      uint32_t size = 0;
      int kind = 0;
      ASSERT_EQ(McsLocateMatrixElement("main", "M", wr, wc, &size, nullptr, &kind), 0);
      EXPECT_EQ(size, complex ? 24u : 12u);
      EXPECT_EQ(kind, complex ? 2 : 1);
    }
  }
  BcdComplex z = ComplexOf("1", "2");
  const BcdComplex before = z;
  // With 2 rows and 3 columns, column 3 and row 2 are each the first one outside. A refused read
  // leaves z at 1+2i.
  EXPECT_EQ(BcdComplexGetMatrixElement("main", "M", 0, 3, z), kIndexOutOfRange);
  EXPECT_EQ(BcdComplexGetMatrixElement("main", "M", 2, 0, z), kIndexOutOfRange);
  EXPECT_EQ(BytesOf(&z, 24), BytesOf(&before, 24));
}

TEST_F(ComplexElementTest, ShortListElementIsTheFirstSixteenBitsSigned) {
  const int32_t values[] = {0, 1, 3, 32767, -1, -32768, 0x12345, -70000};
  const uint32_t n = sizeof values / sizeof values[0];
  ASSERT_EQ(McsCreateList("main", "pol_mult", 4, n, 6), 0);
  for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(McsSetListElement("main", "pol_mult", 4, i, 6, &values[i]), 0);
  for (uint32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(values[i]);
    // No row expects 99, so a call that reports success without writing is noticed.
    int16_t out = 99;
    ASSERT_EQ(McsGetShortListElement("main", "pol_mult", i, out), 0);
    // The low half is taken and read as signed: 0x12345 gives 0x2345, which is 9029, and -70000
    // has the low half 0xEE90, which is -4464.
    EXPECT_EQ(out, static_cast<int16_t>(values[i] & 0xFFFF));
  }
  int16_t out = 99;
  EXPECT_EQ(McsGetShortListElement("main", "pol_mult", n, out), kIndexOutOfRange);
  EXPECT_EQ(McsGetShortListElement("main", "none", 0, out), memstore::kItemNotFound);
  EXPECT_EQ(out, 99);
}

}  // namespace
