// Coordinate conversions, vector products and the factorial on trees: the
// readings that the parser never lets through, the Real/Complex setting
// put back on every exit, and the raised errors.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/functions/combinatorics/cas_factorial.h"
#include "backup/algebra/functions/coords/cas_coord_convert.h"
#include "backup/algebra/functions/vectors/cas_vector_products.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/num_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Evaluates trees written as prefix text and compares what comes back, also as text. Eval keeps
// two kinds of failure apart: an error node prints as "err16", while an error that leaves the
// evaluation prints as "raise 15". SetUp starts each test in angle mode 1 and complex mode 1, and
// tests that need complex mode 2 select it themselves. TearDown expects the error depth to be back
// at 0, so a guard left open fails the test that left it.
class CoordsVectors : public numtest::NumTest {
 protected:
  void SetUp() override {
    numtest::NumTest::SetUp();
    ASSERT_GT(CasAcquireOutputBuffer(), 0);
    CasSetAngleMode(1);
    CasSetComplexMode(1);
  }
  void TearDown() override {
    EXPECT_EQ(CasErrorDepth(), 0);
    CasReleaseOutputBuffer();
    numtest::NumTest::TearDown();
  }
  // The evaluated tree as text, or "raise N".
  static std::string Eval(const std::string& text) {
    std::string shown;
    // The assignment happens only when evaluation and printing both finish, so after a raise the
    // code is the only result to report.
    const CasErrorCode code = cas::RunGuarded([&] { shown = Text(CasEvaluate(Tree(text))); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
};

TEST_F(CoordsVectors, MarksWhereNoneMayStandAreDomainErrors) {
  // The parser refuses these; built trees reach the readings.
  EXPECT_EQ(Eval("(toRect (mat (row (#188 1) 1)))"), "err16");
  EXPECT_EQ(Eval("(toPol (mat (row (#188 1) 1)))"), "err16");
  EXPECT_EQ(Eval("(toRect (mat (row 1 2 (#188 1))))"), "err16");
  EXPECT_EQ(Eval("(toSph (mat (row 1 2 (#188 1))) 1)"), "err16");
  // A marked second and third element are spherical.
  EXPECT_EQ(Eval("(toRect (mat (row 1 (#188 0) (#188 0))) 3)"), "1");
}

TEST_F(CoordsVectors, NonRealElementsGiveAVectorOfErrorsInTheUsersCode) {
  CasSetComplexAllowed(1);
  CasSetComplexMode(2);
  // One non-real element turns every component into an error and keeps the shape of the vector.
  // Asking for a single component, as two lines below, gives one bare error instead. The code is
  // err16 in mode 2 and err17 in mode 1.
  EXPECT_EQ(Eval("(toPol (mat (row (c 1 1) 1)))"), "(mat (mat err16 err16))");
  EXPECT_EQ(Eval("(toCyl (mat (row 1) (row (c 0 1)) (row 2)))"), "(mat (mat err16) (mat err16) (mat err16))");
  EXPECT_EQ(Eval("(toPol (mat (row (c 1 1) 1)) 1)"), "err16");
  EXPECT_EQ(CasGetComplexMode(), 2);
  CasSetComplexMode(1);
  EXPECT_EQ(Eval("(toSph (mat (row 1 (c 0 1) 1)))"), "(mat (mat err17 err17 err17))");
  EXPECT_EQ(Eval("(toRect (mat (row 1 (c 0 1))) 2)"), "err17");
  EXPECT_EQ(CasGetComplexMode(), 1);
}

TEST_F(CoordsVectors, ComplexModeIsBackAfterEveryExit) {
  CasSetComplexAllowed(1);
  struct Row {
    const char* input;
    const char* shown;
  } rows[] = {
      {"(toPol (mat (row 3 4)) 1)", "5"},
      {"(toPol (mat (row 3 4)) 7)", "err16"},
      {"(toCyl (mat (row 1 2)))", "err9"},
      // The squares overflow inside the computation and raise past the handler.
      {"(toPol (mat (row (^ 2 1500) 1)))", "raise 15"},
      {"(toCyl (mat (row (^ 2 1500) 1 0)))", "raise 15"},
      {"(toSph (mat (row 1 1 (^ 2 1500))))", "raise 15"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // Set again for each row, so a mode that one row left changed cannot carry over into the next.
    CasSetComplexMode(2);
    const std::string shown = Eval(row.input);
    EXPECT_EQ(CasGetComplexMode(), 2);
    EXPECT_EQ(shown, row.shown);
  }
}

TEST_F(CoordsVectors, DotProductConjugatesTheSecondVector) {
  CasSetComplexAllowed(1);
  CasSetComplexMode(2);
  // i * conj(i) + 1 * 1 = 1 + 1 = 2; without the conjugate the sum would be -1 + 1 = 0.
  EXPECT_EQ(Eval("(dotP (mat (row i 1)) (mat (row i 1)))"), "2");
  EXPECT_EQ(Eval("(dotP (mat (row 1 0)) (mat (row i 0)))"), Eval("(c 0 -1)"));
  std::string shown;
  // A row and a column may be mixed: 1*4 + 2*5 + 3*6 = 32. The assertion on the code matters
  // because a raise would leave the old text in shown.
  ASSERT_EQ(cas::RunGuarded([&] { shown = Text(CasVectorDot(Tree("(mat (row 1 2 3))"), Tree("(mat (row 4) (row 5) (row 6))"))); }), 0);
  EXPECT_EQ(shown, "32");
  ASSERT_EQ(cas::RunGuarded([&] { shown = Text(CasVectorDot(Tree("(list 1 2)"), Tree("(list 3 4)"))); }), 0);
  EXPECT_EQ(shown, "err9");
  // Two-element vectors count as having a zero third element, so only 1*4 - 2*3 = -2 remains.
  ASSERT_EQ(cas::RunGuarded([&] { shown = Text(CasVectorCross(Tree("(mat (row 1 2))"), Tree("(mat (row 3 4))"))); }), 0);
  EXPECT_EQ(shown, "(mat (mat 0 0 -2))");
}

TEST_F(CoordsVectors, FactorialOfDecimalReals) {
  struct Row {
    const char* input;
    const char* shown;
  } rows[] = {
      {"(#33 r5)", "r1.2E2"},
      {"(#33 r0)", "r1"},
      {"(#33 r2.5)", "(#33 r2.5)"},
      {"(#33 r-2)", "err16"},
      // Beyond the decimal range, and beyond a 16-bit count.
      {"(#33 r3000)", "raise 15"},
      {"(#33 r40000)", "raise 15"},
      {"(#33 -1)", "err16"},
      {"(#33 298)", "(#33 298)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Eval(row.input), row.shown);
  }
}

}  // namespace
