// The work-list helpers: heap sorts, element-wise arithmetic, sums and
// matrix products over store items.
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/apps/statistics/calc/descriptive/stat_work_lists.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::PutList;

// Lists are read back through StatReadList and turned into doubles, so the tests can compare whole
// lists of small integers exactly. A failed read is reported but does not stop the test.
class WorkListsTest : public stattest::StatTest {
 protected:
  std::vector<double> Values(const char* name) {
    std::vector<Real> v;
    EXPECT_EQ(StatReadList({"main", name}, v), 0);
    std::vector<double> out;
    for (const Real& r : v) out.push_back(r.ToDouble());
    return out;
  }
};

TEST_F(WorkListsTest, HeapSorts) {
  PutList("a", {5, 3, 3, 1});
  ASSERT_EQ(StatListHeapSort(4, "main", "a"), 0);
  EXPECT_EQ(Values("a"), (std::vector<double>{1, 3, 3, 5}));
  std::vector<double> many;
  // 101 is prime, so stepping by 53 gives each of 0 to 100 once in mixed order: 0, 53, 5, 58 and
  // so on. After sorting, element i must therefore equal i.
  for (int i = 0; i < 101; ++i) many.push_back((i * 53) % 101);
  PutList("m", many);
  ASSERT_EQ(StatListHeapSort(101, "main", "m"), 0);
  const std::vector<double> sorted = Values("m");
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<double>(i));
  PutList("x", {2, 1});
  PutList("y", {20, 10});
  PutList("f", {200, 100});
  // x is the key, and y and f must move with it: the triple (1, 10, 100) ends up before (2, 20,
  // 200).
  ASSERT_EQ(StatHeapSortByKey(2, "main", "x", "y", "f"), 0);
  EXPECT_EQ(Values("x"), (std::vector<double>{1, 2}));
  EXPECT_EQ(Values("y"), (std::vector<double>{10, 20}));
  EXPECT_EQ(Values("f"), (std::vector<double>{100, 200}));
  ASSERT_EQ(McsCreateList("main", "cx", 24, 2, 2), 0);
  // A list of 24-byte complex elements has no order to sort by and is refused with 8.
  EXPECT_EQ(StatListHeapSort(2, "main", "cx"), 8);
}

TEST_F(WorkListsTest, ElementwiseSumsAndProducts) {
  PutList("a", {1, 2, 3});
  PutList("b", {4, 5, 6});
  PutList("c", {0, 0, 0});
  ASSERT_EQ(StatListMul(3, {"main", "a"}, {"main", "b"}, {"main", "c"}), 0);
  EXPECT_EQ(Values("c"), (std::vector<double>{4, 10, 18}));
  // The destination is also the first operand: 4 - 1, 10 - 2 and 18 - 3 replace the products in c.
  ASSERT_EQ(StatListSub(3, {"main", "c"}, {"main", "a"}, {"main", "c"}), 0);
  EXPECT_EQ(Values("c"), (std::vector<double>{3, 8, 15}));
  ASSERT_EQ(StatListSquare(3, {"main", "a"}, {"main", "c"}), 0);
  EXPECT_EQ(Values("c"), (std::vector<double>{1, 4, 9}));
  // With a count of 0 the call succeeds although this test never creates the destination list.
  EXPECT_EQ(StatListMul(0, {"main", "a"}, {"main", "b"}, {"main", "none"}), 0);
  Real sum;
  ASSERT_EQ(StatListSum({"main", "c"}, sum), 0);
  EXPECT_EQ(sum.ToDouble(), 14);
  ASSERT_EQ(McsCreateList("main", "e", 12, 0, 1), 0);
  // A failed sum returns 1 and puts the reason into the result itself: 8 for an empty list, and 16
  // for the complex list below.
  EXPECT_EQ(StatListSum({"main", "e"}, sum), 1);
  EXPECT_EQ(sum.ErrorCode(), 8);
  ASSERT_EQ(McsCreateList("main", "cx", 24, 2, 2), 0);
  EXPECT_EQ(StatListSum({"main", "cx"}, sum), 1);
  EXPECT_EQ(sum.ErrorCode(), 16);
  ASSERT_EQ(McsCreateMatrix("main", "ma", 12, 2, 2, 1), 0);
  ASSERT_EQ(McsCreateMatrix("main", "mb", 12, 2, 1, 1), 0);
  const double av[4] = {1, 2, 3, 4}, bv[2] = {5, 6};
  // Rows and columns count from 0 and the values are stored row by row: k = 2 goes to row 1,
  // column 0, and holds 3.
  for (uint32_t k = 0; k < 4; ++k) McsSetMatrixElement("main", "ma", 12, k / 2, k % 2, 1, Real::Of(av[k]).v.bytes);
  for (uint32_t k = 0; k < 2; ++k) McsSetMatrixElement("main", "mb", 12, k, 0, 1, Real::Of(bv[k]).v.bytes);
  ASSERT_EQ(StatMatrixProduct({"main", "ma"}, {"main", "mb"}, {"main", "mc"}, 1), 0);
  uint8_t* data = nullptr;
  ASSERT_EQ(McsLocateMatrixElement("main", "mc", 1, 0, nullptr, &data, nullptr), 0);
  Real v;
  std::memcpy(v.v.bytes, data, 12);
  // Row 1 of the product is 3 * 5 + 4 * 6 = 39.
  EXPECT_EQ(v.ToDouble(), 39);
}

// A = [[1, i], [2, 3]] times B = [[i], [-1]]: row 0 is i - i = 0, row 1 is -3 + 2i.
TEST_F(WorkListsTest, MatrixProductRealAndComplexModes) {
  // A real value is written as a 12-byte element of type 1, a complex one as 24 bytes of type 2,
  // so one matrix can hold both kinds. ASSERT_EQ returns from the lambda only, not from the test.
  const auto put = [](const char* name, uint32_t row, uint32_t column, double re, double im) {
    if (im == 0) {
      ASSERT_EQ(McsSetMatrixElement("main", name, 12, row, column, 1, Real::Of(re).v.bytes), 0);
    } else {
      BcdComplex z{Real::Of(re).v, Real::Of(im).v};
      ASSERT_EQ(McsSetMatrixElement("main", name, 24, row, column, 2, &z), 0);
    }
  };
  struct Element {
    uint32_t size;
    double re, im;
  };
  // The element's own size tells the kind: the imaginary part follows the first 12 bytes and is
  // read only from 24 bytes, otherwise it stays 0. The null start value of data guards the copies
  // when the lookup fails.
  const auto at = [](const char* name, uint32_t row) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(McsLocateMatrixElement("main", name, row, 0, &size, &data, nullptr), 0);
    Real re, im = Real::Int(0);
    if (data != nullptr) std::memcpy(re.v.bytes, data, 12);
    if (data != nullptr && size >= 24) std::memcpy(im.v.bytes, data + 12, 12);
    return Element{size, re.ToDouble(), im.ToDouble()};
  };
  ASSERT_EQ(McsCreateMatrix("main", "za", 12, 2, 2, 1), 0);
  ASSERT_EQ(McsCreateMatrix("main", "zb", 12, 2, 1, 1), 0);
  put("za", 0, 0, 1, 0);
  put("za", 0, 1, 0, 1);
  put("za", 1, 0, 2, 0);
  put("za", 1, 1, 3, 0);
  put("zb", 0, 0, 0, 1);
  put("zb", 1, 0, -1, 0);

  ASSERT_EQ(StatMatrixProduct({"main", "za"}, {"main", "zb"}, {"main", "zc"}, 2), 0);
  Element e = at("zc", 0);
  // 1 * i + i * (-1) cancels out, and the complex mode then stores a plain 12-byte real.
  EXPECT_EQ(e.size, 12u);
  EXPECT_EQ(e.re, 0);
  e = at("zc", 1);
  EXPECT_EQ(e.size, 24u);
  EXPECT_EQ(e.re, -3);
  EXPECT_EQ(e.im, 2);

  // The real mode reads the real parts only: [[1, 0], [2, 3]] · [[0], [-1]].
  ASSERT_EQ(StatMatrixProduct({"main", "za"}, {"main", "zb"}, {"main", "zc"}, 1), 0);
  // The same destination held a 24-byte element here after the complex run, so this also checks
  // that it is replaced by a real one.
  e = at("zc", 1);
  EXPECT_EQ(e.size, 12u);
  EXPECT_EQ(e.re, -3);
  EXPECT_EQ(at("zc", 0).re, 0);

  // Real operands in the complex mode give real elements; the destination may be an operand.
  put("zb", 0, 0, 5, 0);
  put("za", 0, 1, 2, 0);
  // A is now [[1, 2], [2, 3]] and B is [[5], [-1]], giving 5 - 2 = 3 and 10 - 3 = 7. Row 1 still
  // needs the old 5 of B: had row 0 already overwritten it with 3, the result would be 3 instead
  // of 7.
  ASSERT_EQ(StatMatrixProduct({"main", "za"}, {"main", "zb"}, {"main", "zb"}, 2), 0);
  e = at("zb", 0);
  EXPECT_EQ(e.size, 12u);
  EXPECT_EQ(e.re, 3);
  e = at("zb", 1);
  EXPECT_EQ(e.size, 12u);
  EXPECT_EQ(e.re, 7);
  EXPECT_EQ(StatMatrixProduct({"main", "za"}, {"main", "nosuch"}, {"main", "zc"}, 2), 4);
}

}  // namespace
