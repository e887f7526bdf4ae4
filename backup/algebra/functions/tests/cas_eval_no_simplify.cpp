// The Assistant-mode evaluator: stored things get their values, while the
// shape the user wrote is kept.

#include "backup/algebra/functions/cas_eval_no_simplify.h"

#include <cstring>

#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"

namespace {

// Runs CasEvalNoSimplify in Assistant mode on trees whose names have stored values, and compares
// the results as text. Here names are replaced by their values, while sums, products and powers
// are not worked out. SetUp and TearDown bracket each test with the mode switch, and Run turns a
// result or an error into text.
class EvalNoSimplify : public symtest::SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    CasEnableAssistMode();
    CasSetAssistMode(1);
    ASSERT_EQ(CasIsAssistMode(), 1);
  }
  void TearDown() override {
    CasSetAssistMode(0);
    CasDisableAssistMode();
    SymbolTest::TearDown();
  }

  static std::string Run(const std::string& tree) {
    return Outcome([&] { return CasEvalNoSimplify(treetext::Tree(tree)); });
  }
};

TEST_F(EvalNoSimplify, NamesTakeTheirValuesWhileSumsAndProductsKeepTheirShape) {
  Store("a", "2");
  Store("v", "{5,6,7}");
  struct Row {
    std::string tree;
    std::string expected;
  } rows[] = {
      {"(+ a a)", "(+ 2 2)"},
      {"(* 3 (^ a 2))", "(* 3 (^ 2 2))"},
      {"(+ b a)", "(+ b 2)"},
      {"(element v 2)", "6"},
      {"(+ 1 (element (list 5 6 7) 4))", "err16"},
      {"(inert a)", "(Inert a)"},
      {"(Protect (+ a 1) a)", "(+ a 1)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run(row.tree), row.expected);
    // Protect keeps a as a name in its row; clearing the list lets whatever runs next see a
    // replaced by 2 again.
    CasClearProtectedNames();
  }
}

TEST_F(EvalNoSimplify, CallsAreLeftAndProgramsRefused) {
  Function("f", "x", "x^2");
  // The expected text comes from the same tree left unevaluated, so the check does not depend on
  // how a call is written out.
  EXPECT_EQ(Run("(call f (list 3))"), Outcome([] { return treetext::Tree("(call f (list 3))"); }));
  std::vector<std::uint8_t> item(32, 0);
  const std::uint32_t words[3] = {8, 0, 1};
  std::memcpy(item.data(), words, sizeof words);
  std::memcpy(item.data() + 12, "x\0Disp x\xFF", 9);
  ASSERT_EQ(McsWriteItem("main", "prog", 71, static_cast<std::uint32_t>(item.size()), item.data()), 0);
  EXPECT_EQ(Run("(call prog (list 3))"), "err42");
}

}  // namespace
