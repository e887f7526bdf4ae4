// judge, piecewise and the truth decision behind them; the graph tests
// with a graph window that answers as told.

#include <fstream>
#include <string>
#include <utility>

#include "backup/algebra/functions/tests/command_fixture.h"
#include "backup/algebra/functions/truth/cas_graph_tests.h"
#include "backup/algebra/functions/truth/cas_judge_relation.h"
#include "backup/algebra/functions/truth/cas_truth_commands.h"
#include "backup/algebra/kernel/eval/cas_program_services.h"

namespace {

using treetext::Tree;

// Exercises judge, piecewise and the pixel and plot tests by building a node from prefix text,
// passing it to one handler and comparing the printed result. An error is printed as err and its
// number, and judge gives its verdicts this way: err246 for true, err247 for false, err201 for
// undecided. The graph tests replace the program services with a scripted window, whose answer
// must be set before a handler is called. That window and the approximate arithmetic setting lie
// outside the trees, so they are put back after use.
class TruthCommands : public commandfixture::CommandFixture {};

// Solutions of an equation are alternatives and are joined by or. For != each solution is an
// exclusion, so x^2 != 4 needs both x != 2 and x != -2.
TEST_F(TruthCommands, OpenRelationsAreSolved) {
  Check(CasJudgeCopyOf, {
                            // Several solutions become one formula: {s1, s2} gives s2 or s1.
                            {"(= (^ x 2) 4)", "(or (= x 2) (= x -2))"},
                            {"(!= (^ x 2) 4)", "(and (!= x 2) (!= x -2))"},
                            {"(> x 1)", "(list (> x 1))"},  // one condition: the solver's answer
                            {"(< (^ x 2) 0)", "err247"},    // no solution
                            {"(= (^ x 2) -1)", "err247"},
                            {"(> (+ (^ x 2) 1) 0)", "err246"},  // the difference has a sign
                            {"(= (+ y 1) (+ y 1))", "err246"},
                            {"(= (+ x y) 1)", "(list (= x (+ 1 (* -1 y))))"},  // solved for the first name met
                        });
}

// A relation that holds for only some x is undecided here: x^2 = 4 raises err201, although
// CasJudgeCopyOf turns the same relation into its solutions. A bare number such as 3 counts as
// true, while lists, matrices and strings are refused with err43.
TEST_F(TruthCommands, JudgeAnswersTrueFalseOrUndefined) {
  Check(CasEvalJudge, {
                          {"(judge (< 1 2))", "err246"},
                          {"(judge (= 2 3))", "err247"},
                          {"(judge (> x 0))", "err201"},
                          {"(judge (= (^ x 2) 4))", "err201"},
                          {"(judge x)", "err201"},
                          {"(judge 3)", "err246"},
                          {"(judge (list (= 1 1)))", "err43"},
                          {"(judge (mat (row 1)))", "err43"},
                          {"(judge \"s\")", "err43"},
                      });
}

// What SymPy finds over the reals for relations of polynomials in x
// (tools/oracles/judge_oracle.py): every x, none, or some.
TEST_F(TruthCommands, JudgeAgreesWithTheOracle) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/functions/tests/data/judge_vectors.txt"));
  ASSERT_TRUE(in.good());
  const std::pair<const char*, const char*> kWords[] = {{"true", "err246"}, {"false", "err247"}, {"undefined", "err201"}};
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The last separator splits the line, so an equals sign inside the relation stays with it. For
    // "(> x 0) = undefined" the separator is at 7 and the word starts at 10.
    const std::size_t equals = line.rfind(" = ");
    ASSERT_NE(equals, std::string::npos) << line;
    const std::string relation = line.substr(0, equals);
    const std::string word = line.substr(equals + 3);
    std::string expected;
    for (const auto& [w, code] : kWords)
      if (word == w) expected = code;
    // A word outside the table leaves expected empty and stops the test, so a misspelt vector
    // cannot pass unnoticed.
    ASSERT_FALSE(expected.empty()) << line;
    SCOPED_TRACE(line);
    EXPECT_EQ(Outcome([&] { return CasEvalJudge(Tree("(judge " + relation + ")")); }), expected);
    ++cases;
  }
  // Without this check a file holding only comments would pass with nothing tested.
  EXPECT_GT(cases, 0);
}

// An undecided condition takes the third branch if there is one, otherwise the second. An error as
// the condition becomes the result.
TEST_F(TruthCommands, PiecewisePicksByTheDecision) {
  Check(CasEvalPiecewise, {
                              {"(piecewise (< 1 2) a b)", "a"},
                              {"(piecewise (< 2 1) a b)", "b"},
                              {"(piecewise (> x 0) a b)", "b"},
                              {"(piecewise (> x 0) a b c)", "c"},
                              {"(piecewise err16 a b)", "err16"},
                              {"(piecewise \"s\" a b)", "err43"},
                          });
}

// Here the condition err18 selects b, whereas a true condition leaves the whole node unevaluated.
TEST_F(TruthCommands, PiecewiseUnderApproximateArithmeticOnlyTakesAFalseCondition) {
  CasSetApproxArith();
  Check(CasEvalPiecewise, {
                              {"(piecewise err18 a b)", "b"},
                              {"(piecewise (< 1 2) a b)", "(piecewise (< 1 2) a b)"},
                          });
  CasClearApproxArith();
}

// A graph window whose answers the test sets, and what it was asked.
struct ScriptedWindow {
  // Static state outlives a single test, so each graph test sets the answer first.
  static inline int answer = 0;
  static inline int column = 0;
  static inline int row = 0;
  static int Pixel(std::int16_t c, std::int16_t r) {
    column = c;
    row = r;
    return answer;
  }
  static int Point(const BcdReal&, const BcdReal&) { return answer; }
};

class GraphTests : public TruthCommands {
 protected:
  void SetUp() override {
    TruthCommands::SetUp();
    cas::ProgramServices services{};
    services.testPixel = ScriptedWindow::Pixel;
    services.testPoint = ScriptedWindow::Point;
    // Installing returns the services that were in place, which TearDown needs to restore them.
    previous_ = cas::InstallProgramServices(services);
  }
  void TearDown() override {
    cas::InstallProgramServices(previous_);
    TruthCommands::TearDown();
  }
  cas::ProgramServices previous_{};
};

TEST_F(GraphTests, TheWindowsAnswersBecomeResults) {
  const struct {
    // Only 1, 0 and -1 have their own outcomes; the other answers tried, -2 and 7, both end in
    // err16.
    int answer;
    const char* result;
  } rows[] = {{1, "1"}, {0, "0"}, {-1, "err21"}, {-2, "err16"}, {7, "err16"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer);
    ScriptedWindow::answer = row.answer;
    EXPECT_EQ(Outcome([] { return CasEvalPxlTest(Tree("(pxlTest 12 -5)")); }), row.result);
    EXPECT_EQ(Outcome([] { return CasEvalPlotTest(Tree("(plotTest 1/2 pi)")); }), row.result);
  }
  // Point records nothing, so these are still the coordinates of the last pxlTest call.
  EXPECT_EQ(ScriptedWindow::column, 12) << "column first";
  EXPECT_EQ(ScriptedWindow::row, -5);
}

TEST_F(GraphTests, CoordinatesThatCannotBeAsked) {
  ScriptedWindow::answer = 1;
  // The limits are symmetric: -32768 is refused although it fits std::int16_t. Range must be
  // checked before narrowing, since the low 16 bits of 100000000000 read as -6144, which would
  // look valid. A list is asked element by element.
  Check(CasEvalPxlTest, {
                            {"(pxlTest 32767 -32767)", "1"},
                            {"(pxlTest 32768 0)", "err16"},
                            {"(pxlTest 0 -32768)", "err16"},
                            {"(pxlTest 100000000000 0)", "err16"},
                            {"(pxlTest r1.5 0)", "err43"},
                            {"(pxlTest 1/2 0)", "err43"},
                            {"(pxlTest (mat (row 1)) 0)", "err43"},
                            {"(pxlTest (list 1 2) 0)", "(list 1 1)"},
                            {"(pxlTest (= 1 1) 0)", "err43"},
                        });
  // Unlike pixels, plot coordinates may be fractions or constants such as pi, but not a name, a
  // complex number or a matrix.
  Check(CasEvalPlotTest, {
                             {"(plotTest x 0)", "err43"},
                             {"(plotTest (c 1 1) 0)", "err43"},
                             {"(plotTest 0 (mat (row 1)))", "err43"},
                         });
}

}  // namespace
