// The short ways through the product simplifier against its general way:
// node for node with every flag, the restart mark and raises included, on
// generated products of an integer and a name or a name's power in either
// order, and on near shapes that must still go the general way.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::NodesWithFlags;
using polytest::Outcome;
using treetext::Tree;

class ProductShortcuts : public EngineTest {
 protected:
  void TearDown() override {
    CasSetProductShortcuts(true);
    CasClearApproxArith();
    EngineTest::TearDown();
  }

  // CasSimplifyProduct of the parsed product, its node's flags and its
  // operands' set to `flags` and `operandFlags` (0xFF keeps the operands'),
  // shown with flags and the restart mark left behind; the pool
  // must be back where it was once the result is freed.
  static std::string Shown(const std::string& text, std::uint8_t flags, std::uint8_t operandFlags, bool shortcuts,
                           bool approx) {
    CasSetProductShortcuts(shortcuts);
    if (approx) CasSetApproxArith();
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string shown = Outcome([&] {
      CasNode* product = Tree(text);
      product->flags = flags;
      if (operandFlags != 0xFF) {
        product->u.links.first->flags = operandFlags;
        for (CasOperandCell* cell = product->u.links.cells; cell != nullptr; cell = cell->next)
          cell->operand->flags = operandFlags;
      }
      CasSetProductRestart(1);
      CasNode* result = CasSimplifyProduct(product);
      std::string out = NodesWithFlags(result) + " restart " + std::to_string(CasGetProductRestart());
      // Where the pool placed the result: the short way frees and takes
      // blocks in the general way's order.
      out += " at " + std::to_string(reinterpret_cast<std::uintptr_t>(result));
      if (!CasIsLeaf(result) && result->u.links.cells != nullptr)
        out += " cell " + std::to_string(reinterpret_cast<std::uintptr_t>(result->u.links.cells));
      CasFreeTree(result);
      return out;
    });
    CasClearApproxArith();
    CasSetProductShortcuts(true);
    shown += cas::PoolBytesInUse() == before ? "" : " (pool not back)";
    return shown;
  }

  static void ExpectSame(const std::string& text, std::uint8_t flags = 0, bool approx = false,
                         std::uint8_t operandFlags = 0xFF) {
    const std::string general = Shown(text, flags, operandFlags, false, approx);
    EXPECT_EQ(Shown(text, flags, operandFlags, true, approx), general)
        << text << " flags " << int{flags} << " operand flags " << int{operandFlags};
    EXPECT_EQ(general.find("pool not back"), std::string::npos) << text;
  }
};

TEST_F(ProductShortcuts, IntegerTimesNameOrPowerMatchesTheGeneralWay) {
  static const char* const integers[] = {"0", "1", "-1", "2", "-7", "255", "-256", "123456789012345678901234567890"};
  static const char* const factors[] = {"x",          "y",           "(^ x 2)",   "(^ x -3)",
                                        "(^ x 0)",    "(^ x 1)",     "(^ y 11)",  "(^ x 123456789012345678901)",
                                        "(^ x -1)",   "(^ z 65535)"};
  static const std::uint8_t productFlags[] = {0, kCasFlagFinal, kCasFlagConstant | kCasFlagKeepShape, 0xFF};
  // As built, or with a constant flag that does not hold.
  static const std::uint8_t operandFlags[] = {0xFF, 0xFF, kCasFlagFinal | kCasFlagConstant, 0};
  polytest::Draws draws{20261214u};
  for (int round = 0; round < 400; ++round) {
    const std::string n = integers[draws.Next(8)];
    const std::string f = factors[draws.Next(10)];
    const bool integerFirst = draws.Next(2) == 0;
    const std::uint8_t flags = productFlags[draws.Next(4)];
    const bool approx = draws.Next(4) == 0;
    const std::uint8_t operands = operandFlags[draws.Next(4)];
    ExpectSame(integerFirst ? "(* " + n + " " + f + ")" : "(* " + f + " " + n + ")", flags, approx, operands);
    if (HasFailure()) return;
  }
}

TEST_F(ProductShortcuts, IntegerTimesIntegerTimesNameOrPowerMatchesTheGeneralWay) {
  static const char* const integers[] = {"0",   "1",    "-1", "2", "-7", "255", "-256", "65536",
                                         "-3", "12345678901234567890", "1/2"};
  static const char* const factors[] = {"x", "y", "(^ x 2)", "(^ x -3)", "(^ x 0)", "(^ y 11)", "(^ x 1)",
                                        "(^ x 123456789012345678901)", "(^ x 1/2)", "(* 2 x)"};
  static const std::uint8_t productFlags[] = {0, kCasFlagFinal, kCasFlagConstant | kCasFlagKeepShape, 0xFF};
  static const std::uint8_t operandFlags[] = {0xFF, 0xFF, kCasFlagFinal | kCasFlagConstant, 0};
  polytest::Draws draws{20261215u};
  for (int round = 0; round < 600; ++round) {
    const std::string k = integers[draws.Next(11)];
    const std::string c = integers[draws.Next(11)];
    const std::string f = factors[draws.Next(10)];
    const bool innerIntegerFirst = draws.Next(4) != 0;
    const std::string inner = innerIntegerFirst ? "(* " + c + " " + f + ")" : "(* " + f + " " + c + ")";
    const bool integerFirst = draws.Next(2) == 0;
    const std::uint8_t flags = productFlags[draws.Next(4)];
    const bool approx = draws.Next(4) == 0;
    const std::uint8_t operands = operandFlags[draws.Next(4)];
    ExpectSame(integerFirst ? "(* " + k + " " + inner + ")" : "(* " + inner + " " + k + ")", flags, approx, operands);
    if (HasFailure()) return;
  }
}

TEST_F(ProductShortcuts, OneTimesSumMatchesTheGeneralWay) {
  static const char* const numbers[] = {"1", "1", "-1", "0", "6", "1/2", "r1.", "(c 1 1)"};
  static const char* const sums[] = {"(+ 1 x)",
                                     "(+ -1 (* 3 (^ x 2)))",
                                     "(+ (* -1 x) -2)",
                                     "(+ 2 (* -1 x) (^ x 3))",
                                     "(+ x (and x y))",
                                     "(+ x \"s\")",
                                     "(+ r2.5 x)",
                                     "(+ x inf1)",
                                     "(+ x (* 2 y) (^ (+ x 1) 2))",
                                     "(+ (= x 1) 2)",
                                     "(+ x (list 1 2))",
                                     "(+ pi 1)"};
  static const std::uint8_t productFlags[] = {0, kCasFlagFinal, kCasFlagConstant | kCasFlagKeepShape, 0xFF};
  static const std::uint8_t operandFlags[] = {0xFF, 0xFF, kCasFlagFinal | kCasFlagConstant, 0};
  polytest::Draws draws{20261216u};
  for (int round = 0; round < 400; ++round) {
    const std::string n = numbers[draws.Next(8)];
    const std::string sum = sums[draws.Next(12)];
    const bool numberFirst = draws.Next(2) == 0;
    const std::uint8_t flags = productFlags[draws.Next(4)];
    const bool approx = draws.Next(4) == 0;
    const std::uint8_t operands = operandFlags[draws.Next(4)];
    ExpectSame(numberFirst ? "(* " + n + " " + sum + ")" : "(* " + sum + " " + n + ")", flags, approx, operands);
    if (HasFailure()) return;
  }
}

// Near shapes: other numbers, other factors, more factors, like bases and
// operands the checks act on. Each goes the general way and must give what
// it gives.
TEST_F(ProductShortcuts, NearShapesMatchTheGeneralWay) {
  static const char* const rows[] = {
      "(* 3 (^ x y))",         "(* 3 (^ x 1/2))",      "(* (^ x r2.5) 3)",        "(* 1/2 x)",
      "(* r2.5 x)",             "(* x y)",              "(* 3 x y)",              "(* x x)",
      "(* (^ x 2) x)",         "(* 3 (+ x 1))",        "(* -1 (+ x 1))",         "(* 3 pi)",
      "(* 3 (^ (+ x 1) 2))",   "(* 3 (^ 2 x))",        "(* 0 (^ x 2))",          "(* (^ 3 x) 1)",
      "(* 3 (* 2 x))",         "(* 3 (list x y))",     "(* 3 (= x 1))",          "(* 3 (< x 1))",
      "(* 3 (and x y))",       "(* 3 inf1)",           "(* 3 (sin x))",      "(* 0 inf1)",             "(* 2 \"s\")",          "(* (^ 3 2) x)",
  };
  for (const char* row : rows) {
    ExpectSame(row);
    ExpectSame(row, 0, true);
  }
}

}  // namespace
