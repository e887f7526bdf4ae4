// compToPol and compToTrig (the parser drops them from typed algebra lines,
// so their handlers are driven here directly), and the modulus and number
// part workers on the inputs the command lines cannot reach.

#include <string>

#include "backup/algebra/functions/complex/cas_comp_to_pol.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/numeric/cas_int_parts.h"
#include "backup/algebra/functions/numeric/cas_mod.h"
#include "backup/algebra/functions/numeric/cas_round.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Drives the polar and trigonometric rewrites, modulus, integer part and rounding handlers on
// trees written in prefix form, and compares the printed results. The fixture starts each test
// with angle mode 1, complex mode 2 and complex results allowed; tests that need other settings
// change them locally. Evaluated sends a tree through the evaluator, while Apply can also call one
// handler directly. Expected texts such as err43 are error nodes returned as results, which is a
// different outcome from a raise.
class NumberParts : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CasSetAngleMode(1);
    CasSetComplexMode(2);
    CasSetComplexAllowed(1);
  }
};

// Runs fn under a guard, so a raise becomes the text "raised " plus its code and does not end the
// test. The result is printed before it is freed, and the text is used only when the whole run
// succeeded.
template <class Fn>
std::string Apply(Fn fn, const std::string& tree) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* result = fn(Tree(tree));
    shown = Text(result);
    CasFreeTree(result);
  });
  return code == kCasOk ? shown : "raised " + std::to_string(code);
}

std::string Evaluated(const std::string& tree) { return Apply(CasEvaluate, tree); }

TEST_F(NumberParts, CompToPolWritesTheExponentialForm) {
  // For 1 + i the modulus is 2^(1/2) and the angle 1/4 pi, which gives the factor and the exponent
  // of the first row. Lists are converted entry by entry, while a relation or a string gives an
  // error node.
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(compToPol (c 1 1))", "(InertTimes (^ 2 1/2) (InertFixed (^ e (* 1/4 pi (Inert (c 0 1))))))"},
      {"(compToPol (c 0 1))", "(InertFixed (^ e (* 1/2 pi (Inert (c 0 1)))))"},  // no factor 1
      {"(compToPol 3)", "3"},                                        // a positive real
      {"(compToPol -2)", "-2"},                                      // a negative real
      {"(compToPol 0)", "0"},
      {"(compToPol x)", "x"},                                        // arg stays unevaluated
      {"(compToPol (list (c 0 1) 3))", "(list (InertFixed (^ e (* 1/2 pi (Inert (c 0 1))))) 3)"},
      {"(compToPol (< x 1))", "err43"},
      {"(compToPol \"a\")", "err2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Evaluated(row.tree), row.expected);
  }
}

TEST_F(NumberParts, CompToTrigWritesCosinePlusSine) {
  EXPECT_EQ(Evaluated("(compToTrig (c 1 1))"),
            "(InertTimes (^ 2 1/2) (+ (Inert (cos (* 1/4 pi))) (* (Inert (sin (* 1/4 pi))) (Inert (c 0 1)))))");
  // 2i has modulus 2 and angle 1/2 pi. The cosine must stay written out although its value is 0,
  // since the form itself is the answer.
  EXPECT_EQ(Evaluated("(compToTrig (c 0 2))"),
            "(InertTimes 2 (+ (Inert (cos (* 1/2 pi))) (* (Inert (sin (* 1/2 pi))) (Inert (c 0 1)))))");
  // A negative real is returned as it is, not as 5 times a cosine and sine of pi.
  EXPECT_EQ(Evaluated("(compToTrig -5)"), "-5");
}

TEST_F(NumberParts, DegreeModeMarksTheAngleOnlyInThePolarForm) {
  cas::ModeScope degrees;
  degrees.AngleMode(0);
  // The angle of 1 + i appears as 45 inside a #184 node, where angle mode 1 gives 1/4 pi.
  EXPECT_EQ(Evaluated("(compToPol (c 1 1))"), "(InertTimes (^ 2 1/2) (InertFixed (^ e (* (#184 45) (Inert (c 0 1))))))");
  // compToTrig works in radians and leaves the display to show degrees.
  EXPECT_EQ(Evaluated("(compToTrig (c 1 1))"),
            "(InertTimes (^ 2 1/2) (+ (Inert (cos (* 1/4 pi))) (* (Inert (sin (* 1/4 pi))) (Inert (c 0 1)))))");
}

TEST_F(NumberParts, DecimalPolarFormIsWrappedOnceMore) {
  // Evaluated turns a raise into text, so the reset below is reached either way, and the mode is
  // back at 0 before the comparison. The expected decimals are the square root of 2 and pi/4.
  CasSetDecimalMode(1);
  const std::string shown = Evaluated("(compToPol (c 1 1))");
  CasSetDecimalMode(0);
  EXPECT_EQ(shown,
            "(compToPol (InertTimes r1.414213562373 (InertFixed (^ e (* (Inert r7.853981633974E-1) (Inert (c 0 1)))))))");
}

TEST_F(NumberParts, ModValueRefusesWhatIsNoNumber) {
  // The result takes the sign of the modulus: -7 mod 3 is -7 + 9 = 2, and 7 mod -3 is 7 - 9 = -2.
  // A zero modulus gives x back, and fractions work alike: 7/2 - 2·3/2 = 1/2.
  const struct {
    const char* x;
    const char* m;
    const char* expected;
  } rows[] = {
      {"x", "3", "err201"},   {"3", "(inf 1)", "err201"}, {"7", "3", "1"}, {"-7", "3", "2"},
      {"7", "-3", "-2"},     {"-7", "-3", "-1"},        {"7", "0", "7"}, {"7/2", "3/2", "1/2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.x) + " mod " + row.m);
    std::string shown;
    // The call must end without a raise even for x or an infinity, because err201 comes back as a
    // node.
    ASSERT_EQ(Raised([&] {
                CasNode* r = CasModValue(Tree(row.x), Tree(row.m));
                shown = Text(r);
                CasFreeTree(r);
              }),
              kCasOk);
    EXPECT_EQ(shown, row.expected);
  }
}

TEST_F(NumberParts, IntegerConstantsCountAsIntegers) {
  // The handlers are called directly: constn nodes are not evaluated here.
  // In Real mode an integer constant is its own real part.
  cas::ModeScope real;
  real.ComplexMode(1).ComplexAllowed(0);
  EXPECT_EQ(Apply(CasEvalInt, "(int (constn 1))"), "(constn 1)");
  EXPECT_EQ(Apply(CasEvalFrac, "(#183 (constn 1))"), "0");
  // n/2 need not be whole: the node stays.
  EXPECT_EQ(Apply(CasEvalInt, "(int (* (constn 1) (^ 2 -1)))"), "(int (* (constn 1) (^ 2 -1)))");
}

// A handler given a node of another kind raises the internal error and returns no error node.
TEST_F(NumberParts, MalformedNodesRaise) {
  EXPECT_EQ(Raised([] { CasEvalMod(Tree("(int 1)")); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasEvalInt(Tree("(mod 1 2)")); }), kCasErrInternal);
  // Here the node has a single operand, which is too few for fRound.
  EXPECT_EQ(Raised([] { CasEvalFRound(Tree("(fRound 1)")); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasEvalCompToPol(Tree("(compToTrig 1)")); }), kCasErrInternal);
}

}  // namespace
