// Equation editing through the handlers where typed text cannot reach
// them, and the text and rewrite services of strToExp.

#include <string>
#include <utility>

#include "backup/algebra/functions/editing/cas_replace_arrange.h"
#include "backup/algebra/functions/editing/cas_str_to_exp.h"
#include "backup/algebra/functions/editing/cas_substitute_commands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"

namespace {

using treetext::Tree;

// Relations, logic and the written operators by their signs, so that
// expected trees read as they are written.
std::string Readable(std::string text) {
  static const std::pair<const char*, const char*> kSigns[] = {
      {"(#71 ", "(< "},   {"(#72 ", "(> "},   {"(#73 ", "(<= "}, {"(#74 ", "(>= "},  {"(#174 ", "(!= "},
      {"(#75 ", "(and "}, {"(#76 ", "(or "}, {"(#120 ", "(neg "}, {"(#121 ", "(- "}, {"(#122 ", "(/ "}};
  for (const auto& [from, to] : kSigns)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, std::string(from).size(), to);
  return text;
}

class EditingCommands : public symtest::SymbolTest {
 protected:
  struct Row {
    std::string tree;
    std::string expected;
  };
  template <class Handler>
  static void Check(Handler handler, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.tree);
      EXPECT_EQ(Readable(Outcome([&] { return handler(Tree(row.tree)); })), row.expected);
    }
  }
};

// substitute has no typed name: the menus build its node.
TEST_F(EditingCommands, SubstituteAppliesItsEquationsInOrder) {
  Check(CasEvalSubstitute, {
                               {"(substitute (+ x y) (= x 1) (= y 2))", "3"},
                               {"(substitute (+ x y) (= x y) (= y 2))", "4"},
                               {"(substitute (+ (* x (+ x 1)) 1) (= x (+ a 1)))", "(+ 3 (* 3 a) (^ a 2))"},  // products in sums multiplied out
                               {"(substitute x 3)", "err43"},
                               {"(substitute x (= x 1) (< y 2))", "err43"},
                               {"(substitute (const 1) (= (const 1) 2))", "2"},
                               {"(substitute (const 1) (= (const 1) y))", "err43"},
                               {"(substitute (constn 1) (= (constn 1) 3))", "3"},
                               {"(substitute (constn 1) (= (constn 1) 1/2))", "err43"},
                               {"(substitute \"s\" (= x 1))", "err43"},
                               // A bound variable is not replaced.
                               {"(substitute (integral x x) (= x 2))", "(" "\xEE" "S x x)"},
                           });
}

TEST_F(EditingCommands, ReplaceFollowsChainsOfDefinitions) {
  Store("a", "b+1");
  Store("b", "2");
  Check(CasEvalReplace, {
                            {"(replace (* a c))", "(* 3 c)"},
                            {"(replace (= a c))", "(= 3 c)"},
                            {"(replace (list a b))", "(list 3 2)"},
                            {"(replace \"s\")", "err2"},
                        });
}

TEST_F(EditingCommands, StrToExpCutsLongTextInsteadOfFailing) {
  // 3071 characters are read: "1+2" and spaces. What follows them is cut.
  const std::string text = "1+2" + std::string(kCasStrToExpMaxChars - 3, ' ') + "*9+x";
  EXPECT_EQ(Outcome([&] { return CasEvalStrToExp(CasNewUnaryRaw(kOpStrToExp, CasNewStringLeaf(text.c_str()))); }),
            "3");
  const std::string fits = "1+2" + std::string(kCasStrToExpMaxChars - 5, ' ') + "*9";
  EXPECT_EQ(Outcome([&] { return CasEvalStrToExp(CasNewUnaryRaw(kOpStrToExp, CasNewStringLeaf(fits.c_str()))); }),
            "19");
}

TEST_F(EditingCommands, StrToExpRefusals) {
  const auto run = [](const char* text) {
    return Outcome([&] { return CasEvalStrToExp(CasNewUnaryRaw(kOpStrToExp, CasNewStringLeaf(text))); });
  };
  EXPECT_EQ(run("1+2"), "3");
  EXPECT_EQ(run("strToExp(\"1\")"), "err75");
  EXPECT_EQ(run("2*strToExp(\"1\")"), "err75");
  EXPECT_EQ(run("LU([[1]],l,u)"), "err2");
  EXPECT_EQ(run("QR([[1]],q,r)"), "err2");
  EXPECT_EQ(run("1+"), "err2");
  EXPECT_EQ(Outcome([] { return CasEvalStrToExp(Tree("(strToExp 5)")); }), "err43");
}

TEST_F(EditingCommands, DerivativeOfAnIntegralByItsOwnVariable) {
  const Row rows[] = {
      {"(diff (integral (^ x 2) x) x)", "(^ x 2)"},
      {"(diff (integral (^ x 2) x) x 1)", "(^ x 2)"},
      {"(+ 1 (diff (integral f x) x) (diff (integral g x) x))", "(+ 1 f (diff (" "\xEE" "S g x) x))"},  // the first only
      {"(diff (integral (^ x 2) x) x 2)", "null"},
      {"(diff (integral (^ x 2) x) y)", "null"},
      {"(diff (integral (^ x 2) x 0 1) x)", "null"},
      {"x", "null"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Outcome([&] {
                CasNode* tree = Tree(row.tree);
                CasNode* rewritten = CasDiffOfIntegral(tree);
                if (rewritten == nullptr) CasFreeTree(tree);
                return rewritten;
              }),
              row.expected);
  }
}

}  // namespace
