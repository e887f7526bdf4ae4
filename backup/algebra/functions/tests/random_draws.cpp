// rand and randList on the engine's generator: one shared sequence that a
// fixed seed repeats, bounds checked before anything is drawn.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numeric/num_random.h"
#include "backup/algebra/kernel/tests/num_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Compares random draws made through the evaluator after setting the generator to known seeds. The
// fixture acquires the output buffer before each test and releases it afterwards. Seed restarts
// the sequence, Eval prints one result, and Draws repeats an expression so that its values can be
// compared in order. Since the draws share one sequence, a test has to seed again before it can
// expect earlier values to return.
class RandomDraws : public numtest::NumTest {
 protected:
  void SetUp() override {
    numtest::NumTest::SetUp();
    ASSERT_GT(CasAcquireOutputBuffer(), 0);
  }
  void TearDown() override {
    // Guarded runs must have left no error frame open, whether they succeeded or raised.
    EXPECT_EQ(CasErrorDepth(), 0);
    CasReleaseOutputBuffer();
    numtest::NumTest::TearDown();
  }
  // n has to fit in 16 bits because of the cast. A failed ASSERT here leaves only Seed, and the
  // calling test goes on.
  static void Seed(int n) {
    BcdReal seed{};
    BcdFromInt16(static_cast<int16_t>(n), seed);
    ASSERT_EQ(NumRandSeed(seed), 0);
  }
  // An error node prints as err16 or the like, while a raise prints as "raise " and its code, so
  // tests can tell them apart.
  static std::string Eval(const std::string& text) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] { shown = Text(CasEvaluate(Tree(text))); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
  static std::vector<std::string> Draws(const std::string& text, int n) {
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i) values.push_back(Eval(text));
    return values;
  }
};

TEST_F(RandomDraws, AFixedSeedRepeatsTheGeneratorsSequence) {
  Seed(4);
  const std::vector<std::string> first = Draws("(rand)", 5);
  Seed(4);
  EXPECT_EQ(Draws("(rand)", 5), first);
  // The same values as the generator's own, made exact.
  Seed(4);
  BcdReal none{};
  for (const std::string& value : first) {
    BcdReal out{};
    ASSERT_EQ(NumRandom(0, none, none, out), 0);
    std::string exact;
    ASSERT_EQ(cas::RunGuarded([&] { exact = Text(CasRealsToRationals(CasNewRealLeaf(out))); }), 0);
    EXPECT_EQ(value, exact);
  }
  // The five values must differ; a generator stuck on one value would pass all the comparisons
  // above.
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
}

TEST_F(RandomDraws, RandListDrawsFromTheSameSequence) {
  Seed(2);
  const std::string list = Eval("(randList 3)");
  Seed(2);
  const std::vector<std::string> values = Draws("(rand)", 3);
  // Comparing position by position shows that the list takes one draw per element, from left to
  // right.
  EXPECT_EQ(list, "(list " + values[0] + " " + values[1] + " " + values[2] + ")");
  Seed(2);
  const std::string integers = Eval("(randList 3 1 6)");
  Seed(2);
  const std::vector<std::string> draws = Draws("(rand 1 6)", 3);
  EXPECT_EQ(integers, "(list " + draws[0] + " " + draws[1] + " " + draws[2] + ")");
}

TEST_F(RandomDraws, ArgumentErrorsDrawNothing) {
  Seed(5);
  const std::string first = Eval("(rand)");
  Seed(5);
  EXPECT_EQ(Eval("(rand 5 5)"), "err16");
  EXPECT_EQ(Eval("(rand r1.5 3)"), "err16");
  EXPECT_EQ(Eval("(randList 2 1 1)"), "err16");
  // Had any refused call above used up a draw, this value would be a later one of the sequence.
  EXPECT_EQ(Eval("(rand)"), first);
}

TEST_F(RandomDraws, IntegerDrawsReachBothBounds) {
  Seed(7);
  std::set<std::string> seen;
  // With seven possible values, 300 draws practically never miss one, and the fixed seed makes the
  // outcome repeatable. Comparing whole sets also catches a value outside the bounds.
  for (const std::string& value : Draws("(rand -3 3)", 300)) seen.insert(value);
  EXPECT_EQ(seen, (std::set<std::string>{"-3", "-2", "-1", "0", "1", "2", "3"}));
}

TEST_F(RandomDraws, BoundsStayBelowTenToTheTen) {
  Seed(3);
  // The width must stay below 10^10 as well: -5000000000 to 5000000000 is exactly 10^10 wide and
  // refused, while -4999999999 to 5000000000 is 9999999999 wide and accepted.
  struct Row {
    const char* input;
    const char* shown;  // null: an integer is drawn
  } rows[] = {
      {"(rand 6 1)", "err16"},
      {"(rand 0 10000000000)", "err16"},
      {"(rand -10000000000 0)", "err16"},
      // Each bound's magnitude is checked on its own, and so is the width.
      {"(rand 1 10000000000)", "err16"},
      {"(rand -10000000000 -1)", "err16"},
      {"(rand -9999999999 9999999999)", "err16"},
      {"(rand -5000000000 5000000000)", "err16"},
      {"(rand 0 9999999999)", nullptr},
      {"(rand -9999999999 0)", nullptr},
      {"(rand -4999999999 5000000000)", nullptr},
      {"(rand (list 1 2) 3)", "err43"},
      {"(rand (= x 1) 3)", "err43"},
      {"(rand (#212) 3)", "err2"},
      {"(rand 1 (#211))", "err2"},
      {"(rand x 3)", "err16"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    const std::string shown = Eval(row.input);
    if (row.shown != nullptr) {
      EXPECT_EQ(shown, row.shown);
    } else {
      // A digit alone proves little, as err16 has digits too; the next check rules out error
      // nodes.
      EXPECT_NE(shown.find_first_of("0123456789"), std::string::npos);
      EXPECT_EQ(shown.find("err"), std::string::npos);
    }
  }
}

TEST_F(RandomDraws, ListCounts) {
  // Too large a count raises, whereas a zero, negative or list count gives an error node.
  EXPECT_EQ(Eval("(randList 40000)"), "raise 4");
  EXPECT_EQ(Eval("(randList 0)"), "err16");
  EXPECT_EQ(Eval("(randList -2)"), "err16");
  EXPECT_EQ(Eval("(randList (list 2))"), "err43");
}

}  // namespace
