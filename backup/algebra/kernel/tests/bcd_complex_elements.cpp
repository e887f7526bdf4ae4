// Decimal complex numbers as list and matrix elements: element sizes and
// kinds on writing, reading 12- and 24-byte elements, and the store's
// statuses passed through.
#include <gtest/gtest.h>

#include "backup/algebra/kernel/tests/num_fixture.h"

using namespace numtest;

namespace {

class ElementsTest : public NumTest {
 protected:
  void Expect(const char* name, uint32_t index, uint32_t size, int kind) {
    uint32_t s = 0;
    uint8_t* data = nullptr;
    int k = 0;
    ASSERT_EQ(McsLocateListElement(kWork, name, index, &s, &data, &k), 0);
    EXPECT_EQ(s, size);
    EXPECT_EQ(k, kind);
  }
};

TEST_F(ElementsTest, WritingKeepsRealsShortUnlessTheElementIsComplex) {
  ASSERT_EQ(McsCreateList(kWork, "L", 12, 3, 1), 0);
  struct Row {
    uint32_t index;
    BcdComplex value;
    uint32_t size;
    int kind;
  };
  const Row rows[] = {
      {0, C("2.5"), 12, 1},        // a real into a real element
      {1, C("1", "-1"), 24, 2},    // a complex value widens it
      {1, C("7"), 24, 2},          // a real into a complex element keeps 24 bytes
      {2, C("0", "1E-50"), 24, 2}, // a tiny imaginary part is still complex
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Text(r.value));
    ASSERT_EQ(BcdComplexSetListElement(kWork, "L", r.index, r.value), 0);
    Expect("L", r.index, r.size, r.kind);
    const BcdComplex back = ListElement("L", r.index);
    EXPECT_EQ(Text(back), Text(r.value));
  }
}

TEST_F(ElementsTest, MatrixElementsFollowTheSameRules) {
  ASSERT_EQ(McsCreateMatrix(kWork, "M", 12, 2, 2, 1), 0);
  ASSERT_EQ(BcdComplexSetMatrixElement(kWork, "M", 1, 0, C("3", "4")), 0);
  ASSERT_EQ(BcdComplexSetMatrixElement(kWork, "M", 0, 1, C("-6")), 0);
  BcdComplex z{};
  ASSERT_EQ(BcdComplexGetMatrixElement(kWork, "M", 1, 0, z), 0);
  EXPECT_EQ(Text(z), Text(C("3", "4")));
  ASSERT_EQ(BcdComplexGetMatrixElement(kWork, "M", 0, 1, z), 0);
  EXPECT_EQ(Text(z), Text(C("-6")));
  uint8_t kinds = 0;
  ASSERT_EQ(McsMatrixKinds(kWork, "M", &kinds), 0);
  EXPECT_EQ(kinds, 0x03);
}

TEST_F(ElementsTest, StoreStatusesPassThrough) {
  ASSERT_EQ(McsCreateList(kWork, "L", 12, 2, 1), 0);
  BcdComplex z{};
  EXPECT_EQ(BcdComplexGetListElement(kWork, "L", 2, z), kIndexOutOfRange);
  EXPECT_EQ(BcdComplexSetListElement(kWork, "L", 5, C("1")), kIndexOutOfRange);
  EXPECT_NE(BcdComplexGetListElement(kWork, "nothing", 0, z), 0);
  EXPECT_EQ(BcdComplexGetMatrixElement(kWork, "L", 0, 0, z), kNotListOrMatrix);
  ASSERT_EQ(McsCreateList(kWork, "S", 4, 1, 6), 0);
  EXPECT_EQ(BcdComplexGetListElement(kWork, "S", 0, z), kElementSmaller);
}

TEST_F(ElementsTest, ShortElementsReadAsSignedSixteenBits) {
  ASSERT_EQ(McsCreateList(kWork, "N", 4, 2, 6), 0);
  const int32_t values[] = {3, -2};
  for (uint32_t i = 0; i < 2; ++i) ASSERT_EQ(McsSetListElement(kWork, "N", 4, i, 6, &values[i]), 0);
  int16_t out = 0;
  ASSERT_EQ(McsGetShortListElement(kWork, "N", 0, out), 0);
  EXPECT_EQ(out, 3);
  ASSERT_EQ(McsGetShortListElement(kWork, "N", 1, out), 0);
  EXPECT_EQ(out, -2);
  EXPECT_EQ(McsGetShortListElement(kWork, "N", 2, out), kIndexOutOfRange);
}

}  // namespace
