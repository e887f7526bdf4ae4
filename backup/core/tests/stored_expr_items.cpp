// Items holding stored expressions convert between the byte orders through
// the engine that core start-up installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/byte_order/byte_order.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test starts the core, because converting expression items depends on the engine it
// installs. WithoutACoreExpressionItemsAreNotConvertible stops it early, so TearDown then stops a
// core that is already stopped.
class StoredExprItemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(SysStartCore(1), 0); }
  void TearDown() override { SysStopCore(); }

  // Gets the stored bytes by turning the text into a tree and letting the engine write it.
  // RunGuarded turns an engine error into a code, which is checked after the tree work is over.
  static Bytes Stored(const std::string& text, bool calculatorForm) {
    Bytes out;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* tree = treetext::Tree(text);
      // The swap setting outlives this call and selects the byte order of what is written, so the
      // earlier value is put back for whoever stores an expression next.
      const int old = CasSetStoreSwap(calculatorForm ? 1 : 0);
      const std::uint16_t size = CasStoredExprSize(tree);
      out.assign(size, 0);
      CasWriteStoredExpr(&tree, out.data(), size);
      CasSetStoreSwap(old);
      CasFreeTree(tree);
    });
    EXPECT_EQ(code, kCasOk);
    return out;
  }

  // A list item: count, two spare bytes, one element word per element, then
  // the element data; each element a stored expression.
  static Bytes ListOf(const std::vector<Bytes>& elements, bool calculatorForm) {
    Bytes item(4 + 4 * elements.size(), 0);
    const auto count = static_cast<std::uint16_t>(elements.size());
    item[0] = calculatorForm ? 0 : static_cast<std::uint8_t>(count);
    item[1] = calculatorForm ? static_cast<std::uint8_t>(count) : 0;
    std::uint32_t offset = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
      // Offsets start at the first byte of element data, not of the item. If the first element
      // took 12 bytes, the second word would be 0x1000000C, stored as 0C 00 00 10 in PC order and
      // as 10 00 00 0C in the calculator's.
      const std::uint32_t word = 0x10000000u | offset;
      for (int b = 0; b < 4; ++b) {
        const int shift = calculatorForm ? 24 - 8 * b : 8 * b;
        item[4 + 4 * k + b] = static_cast<std::uint8_t>(word >> shift);
      }
      offset += static_cast<std::uint32_t>(elements[k].size());
    }
    for (const Bytes& element : elements) item.insert(item.end(), element.begin(), element.end());
    return item;
  }
};

TEST_F(StoredExprItemTest, ExpressionItemConvertsToCalculatorOrderAndBack) {
  const char* text = "(+ x (* -3 (^ y 300)) r2.5 \"t\")";
  const Bytes pc = Stored(text, false);
  Bytes item = pc;
  ASSERT_EQ(McsConvertItem("main", "e", item.data(), 18, static_cast<std::uint32_t>(item.size()),
                           kMcsToCalculatorOrder),
            1);
  // The result is compared with the engine's own calculator-order output, since a round trip alone
  // would also pass if both conversions did nothing.
  EXPECT_EQ(item, Stored(text, true));
  ASSERT_EQ(McsConvertItem("main", "e", item.data(), 18, static_cast<std::uint32_t>(item.size()), kMcsToPcOrder),
            1);
  EXPECT_EQ(item, pc);
}

TEST_F(StoredExprItemTest, ListWithExpressionElementsConvertsAndBack) {
  const Bytes pc = ListOf({Stored("-5", false), Stored("(sin x)", false)}, false);
  const Bytes calculator = ListOf({Stored("-5", true), Stored("(sin x)", true)}, true);
  Bytes item = pc;
  ASSERT_EQ(McsConvertItem("main", "l", item.data(), 10, static_cast<std::uint32_t>(item.size()),
                           kMcsToCalculatorOrder),
            1);
  EXPECT_EQ(item, calculator);
  ASSERT_EQ(McsConvertItem("main", "l", item.data(), 10, static_cast<std::uint32_t>(item.size()), kMcsToPcOrder),
            1);
  EXPECT_EQ(item, pc);
}

TEST_F(StoredExprItemTest, MalformedExpressionsAreRefusedUnchanged) {
  // An integer whose length byte runs past the item.
  const Bytes badExpr = {0x00, 0x0C, 0x01, 0x00, 0xFE, 0x00, 0xFE, 0x05, 0, 0, 0, 0};
  struct Row {
    const char* what;
    std::uint8_t type;
    Bytes item;
  };
  // The rows are in calculator order. The first has a matching size word, 0x000C = 12, and is bad
  // only inside. The second claims 0x0040 = 64 bytes in an item of 8. The third starts with a
  // valid element, so a converter that wrote while it checked would leave the item half converted.
  const Row rows[] = {
      {"expression item", 18, badExpr},
      {"size word beyond the item", 18, {0x00, 0x40, 0x03, 0x00, 0x00, 'x', 0, 0}},
      {"list whose second element is malformed", 10, ListOf({Stored("(sin x)", true), badExpr}, true)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bytes item = row.item;
    EXPECT_EQ(McsConvertItem("main", "v", item.data(), row.type, static_cast<std::uint32_t>(item.size()),
                             kMcsToPcOrder),
              0);
    EXPECT_EQ(item, row.item);
  }
}

TEST_F(StoredExprItemTest, WithoutACoreExpressionItemsAreNotConvertible) {
  SysStopCore();
  // The size word is in PC order, 0x000C = 12, and agrees with the length passed, so the refusal
  // does not come from the size.
  Bytes item = {0x0C, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0, 0, 0, 0};
  EXPECT_EQ(McsConvertItem("main", "e", item.data(), 18, 12, kMcsToCalculatorOrder), 0);
}

// A memory image holding expression items and expression elements goes to
// the calculator's order and back to the same bytes, as a backup and its
// restore do.
TEST_F(StoredExprItemTest, WholeStoreWithExpressionsRoundTrips) {
  const Bytes expr = Stored("(+ (* -2 x) (^ y 400) r1.5 \"s\")", false);
  ASSERT_EQ(McsWriteItem("main", "e", 18, static_cast<std::uint32_t>(expr.size()), expr.data()), 0);
  const Bytes list = ListOf({Stored("-5", false), Stored("(sin x)", false)}, false);
  ASSERT_EQ(McsWriteItem("main", "l", 10, static_cast<std::uint32_t>(list.size()), list.data()), 0);
  McsArena* store = McsArenaBase();
  const Bytes before(store->bytes, store->bytes + sizeof store->bytes);

  // A copy is converted, which leaves the live store alone. McsConvertImage returns 0 on success,
  // unlike McsConvertItem, which returns 1.
  auto copy = std::make_unique<McsArena>(*store);
  ASSERT_EQ(McsConvertImage(copy.get(), kMcsToCalculatorOrder), 0);
  const Bytes calculator(copy->bytes, copy->bytes + sizeof copy->bytes);
  EXPECT_NE(calculator, before);
  // The expression item's bytes are its calculator form.
  const Bytes calcExpr = Stored("(+ (* -2 x) (^ y 400) r1.5 \"s\")", true);
  // The engine's form must appear as one unbroken run in the image, which shows that the inner
  // bytes of the expression were converted along with its size word.
  EXPECT_NE(std::search(calculator.begin(), calculator.end(), calcExpr.begin(), calcExpr.end()), calculator.end());
  ASSERT_EQ(McsConvertImage(copy.get(), kMcsToPcOrder), 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), copy->bytes));
}

}  // namespace
