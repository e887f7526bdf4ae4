// The engine's mode flags over the setup flags, its own switches, and the
// degree-mode passes around evaluation.

#include "backup/algebra/kernel/engine/cas_mode_flags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Fixture that fixes the angle unit, the complex format and the assistant flag, and puts the setup
// flags back afterwards, so that a test may change them freely without touching the next one.
class ModeFlags : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Saving has to come before the three writes below, or TearDown would restore the test
    // settings instead of the original ones.
    for (int flag = 0; flag < 6; ++flag) saved_[flag] = SysGetSetupFlag(flag);
    SysSetSetupFlag(kSetupAngleUnit, 1);
    SysSetSetupFlag(kSetupComplexFormat, 1);
    SysSetSetupFlag(kSetupAssistant, 0);
  }
  void TearDown() override {
    for (int flag = 0; flag < 6; ++flag) SysSetSetupFlag(flag, saved_[flag]);
    // The assistant switch is held apart from the setup flags, so restoring those would not turn
    // it off again.
    CasDisableAssistMode();
    EngineTest::TearDown();
  }

  template <class Work>
  static std::string Run(Work&& work) {
    // The text stays empty if the work raises, and the error code is returned in its place as
    // "raise N". A row thus fails with a readable reason.
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }

  std::uint8_t saved_[6] = {};
};

TEST_F(ModeFlags, SettingsReadAndWriteTheSetupFlags) {
  // Three different values are written, so a setter that reached the wrong flag would show in the
  // reads that follow.
  CasSetAngleMode(0);
  CasSetComplexMode(2);
  CasSetDecimalMode(1);
  EXPECT_EQ(SysGetSetupFlag(kSetupAngleUnit), 0);
  EXPECT_EQ(SysGetSetupFlag(kSetupComplexFormat), 2);
  EXPECT_EQ(SysGetSetupFlag(kSetupDecimalMode), 1);
  // Now the other way round: the flag is written directly and the engine's getter must follow,
  // which it would not if it kept a value of its own from CasSetAngleMode.
  SysSetSetupFlag(kSetupAngleUnit, 1);
  EXPECT_EQ(CasGetAngleMode(), 1);
  EXPECT_EQ(CasGetComplexMode(), 2);
  EXPECT_EQ(CasGetDecimalMode(), 1);
}

TEST_F(ModeFlags, AssistantModeCountsOnlyWhileEnabled) {
  SysSetSetupFlag(kSetupAssistant, 1);
  EXPECT_EQ(CasIsAssistMode(), 0);
  EXPECT_EQ(CasIsAlgebraMode(), 0) << "the algebra test ignores the switch";
  // While the switch is off the call returns 1 and changes nothing. The same call after enabling
  // does write the flag.
  EXPECT_EQ(CasSetAssistMode(0), 1);
  EXPECT_EQ(SysGetSetupFlag(kSetupAssistant), 1) << "nothing written while disabled";
  CasEnableAssistMode();
  EXPECT_EQ(CasIsAssistMode(), 1);
  CasSetAssistMode(0);
  EXPECT_EQ(SysGetSetupFlag(kSetupAssistant), 0);
  // Algebra mode is the reverse of the assistant flag: 0 while the flag is 1, and 1 once it is 0.
  EXPECT_EQ(CasIsAlgebraMode(), 1);
  CasDisableAssistMode();
}

TEST_F(ModeFlags, EngineSwitches) {
  EXPECT_EQ(CasIsApproxArith(), 0);
  CasSetApproxArith();
  EXPECT_EQ(CasIsApproxArith(), 1);
  // Code that resets the pool in the middle of an approximate calculation has to set the
  // approximate arithmetic again.
  CasResetPool();
  EXPECT_EQ(CasIsApproxArith(), 0) << "a pool reset clears the approximate arithmetic";
  EXPECT_EQ(CasIsStrictVariant(), 0);
}

TEST_F(ModeFlags, DegreePassBeforeEvaluation) {
  struct Row {
    const char* input;
    const char* expected;
  };
  // Arguments are multiplied by pi/180 and inverse results by 180/pi. In the first row with a
  // sign, -(51/pi + 360) loses the whole turn and -51/pi * pi/180 leaves -51/180 = -17/60. In the
  // tan row, 3(2/pi + 90) + 180 is 6/pi + 450, which gives 1/30 + 5/2 pi; the 180 of the outer sum
  // is kept.
  const Row rows[] = {
      {"(sin 30)", "(sin (* 1/6 pi))"},
      {"(cos x)", "(cos (* 1/180 pi x))"},
      {"(asin 1/2)", "(* 180 (^ pi -1) (asin 1/2))"},
      {"(+ (tan 90) (atan y))", "(+ (tan (* 1/2 pi)) (* 180 (^ pi -1) (atan y)))"},
      {"(ln x)", "(ln x)"},
      {"x", "x"},
      // Whole turns inside a sign or a whole multiple come off in place
      // (-(a+10^15) loses 10^15-280) and
      // a whole multiple of a sum in quarter turns is multiplied out at any
      // depth; turns of the outer sum are left to the period rules, other
      // multiples keep their form, and so does an angle with a name.
      {"(sin (* -1 (+ (* 51 (^ pi -1)) 360)))", "(sin -17/60)"},
      {"(sin (* -1 2 (+ (* 51 (^ pi -1)) -720)))", "(sin -17/30)"},
      {"(sin (+ (* -1 (+ (* 5 (^ pi -1)) 180 360)) 360))", "(sin (+ -1/36 pi))"},
      {"(cos (* 2 (+ (* -6 (^ pi -1)) 90)))", "(cos (+ -1/15 pi))"},
      {"(cos (* 2 (+ 585 (* -144 (^ pi -1)))))", "(cos (* 1/90 (+ 225 (* -144 (^ pi -1))) pi))"},
      {"(cos (* 2 3 (+ 1 (* 2 (^ pi -1)))))", "(cos (* 1/30 (+ 1 (* 2 (^ pi -1))) pi))"},
      {"(tan (+ (* 3 (+ (* 2 (^ pi -1)) 90)) 180))", "(tan (+ 1/30 (* 5/2 pi)))"},
      {"(cos (* 2 (* 3 (+ (* 101 (^ pi -1)) 270))))", "(cos (+ 101/30 pi))"},
      {"(sin (* -1 (* 2 (+ (* 4 (^ pi -1)) 180))))", "(sin -2/45)"},
      {"(sin (* -1 (+ (* 1 (^ pi -1)) (^ 10 15))))", "(sin (* -1/180 pi (+ (* 1 (^ pi -1)) 280)))"},
      {"(cos (* 2 (+ x 360)))", "(cos (* 1/90 pi (+ x 360)))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // Only the pass runs, without an evaluation, so sin 30 shows its scaled argument and not 1/2.
    // The comparison is by text, which fixes the order of the operands too.
    EXPECT_EQ(Run([&] { return Text(CasApplyDegreeMode(Tree(row.input))); }), row.expected);
  }
}

// The angle the degree pass leaves, worked out in decimals, against the
// typed angle in degrees: the pass may move whole turns but never the
// value. Typed nested multiples n(k/pi) beside another k/pi term and a
// quarter turn once lost their own k when the sign or multiple was
// multiplied out.
TEST_F(ModeFlags, DegreePassKeepsTheAngleOfNestedMultiples) {
  const double pi = std::acos(-1.0);
  // The loops make 4 * 4 * 4 * 6 * 3 = 1152 angles. They include negative multiples, a turn of
  // zero and terms in 1/pi that partly cancel.
  for (const int outer : {-1, 2, 3, -2})
    for (const int n : {2, 3, -2, 4})
      for (const int k : {-5, -1, 2, 333})
        for (const int turn : {90, 180, 270, 360, -90, 0})
          for (const int m : {-78, -1, 1}) {
            const std::string inner = "(+ (* " + std::to_string(n) + " (* " + std::to_string(k) + " (^ pi -1))) " +
                                      std::to_string(turn) + " (* " + std::to_string(m) + " (^ pi -1)))";
            const std::string angle = "(* " + std::to_string(outer) + " " + inner + ")";
            SCOPED_TRACE(angle);
            // The same angle in doubles. With outer -1, n 2, k -5, turn 90 and m 1 it is -(-10/pi
            // + 90 + 1/pi), about -87.135 degrees.
            const double degrees = outer * (n * k / pi + turn + m / pi);
            double left = 0;
            // The trees made in the loop are not freed one by one, so the pool is emptied before
            // the next angle. No node may be kept across this call.
            CasResetPool();
            const CasErrorCode code = Raised([&] {
              CasNode* scaled = CasApplyDegreeMode(Tree("(sin " + angle + ")"));
              // A failed ASSERT here leaves only the lambda, not the test: left then stays 0 and
              // the comparisons below still run.
              ASSERT_EQ(scaled->opcode, kOpSin);
              CasNode* value = CasApproximate(CasCopyTree(scaled->u.links.first));
              ASSERT_EQ(value->opcode, kOpReal);
              left = BcdToDouble(value->u.real);
            });
            ASSERT_EQ(code, kCasOk);
            // Sine and cosine are both needed. Whole turns change neither, while the sine alone
            // would also accept 180 degrees minus the angle.
            EXPECT_NEAR(std::sin(left), std::sin(degrees * pi / 180), 1e-9);
            EXPECT_NEAR(std::cos(left), std::cos(degrees * pi / 180), 1e-9);
          }
}

TEST_F(ModeFlags, DegreePassAfterEvaluation) {
  struct Row {
    const char* input;
    const char* expected;
  };
  // The factors are the reverse of the pass before evaluation: arguments by 180/pi, inverse
  // results by pi/180, so 2 acos x gets 2/180 = 1/90. A leading factor 1 is dropped on the way,
  // and an error operand takes the place of its node.
  const Row rows[] = {
      {"(sin x)", "(sin (* 180 (^ pi -1) x))"},
      {"(asin x)", "(* 1/180 pi (asin x))"},
      {"(* 1 x)", "x"},
      {"(* 1 x y)", "(* x y)"},
      {"(* 2 (acos x))", "(* 1/90 pi (acos x))"},
      {"(ln x)", "(ln x)"},
      {"err16", "err16"},
      {"(sin err16)", "err16"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Run([&] { return Text(CasUndoDegreeMode(Tree(row.input))); }), row.expected);
  }
}

TEST_F(ModeFlags, ScalingInAssistantModeKeepsThePlainProduct) {
  SysSetSetupFlag(kSetupAssistant, 1);
  CasEnableAssistMode();
  // With the assistant on, the factor stays a product of its own inside the new one; with it off,
  // the two are merged into one flat product.
  EXPECT_EQ(Run([] { return Text(CasScaleToRadians(Tree("x"))); }), "(* (* 1/180 pi) x)");
  CasDisableAssistMode();
  EXPECT_EQ(Run([] { return Text(CasScaleToRadians(Tree("x"))); }), "(* 1/180 pi x)");
  // 1/180 * 180/pi: the numbers cancel and only the power of pi is left.
  EXPECT_EQ(Run([] { return Text(CasScaleToDegrees(Tree("1/180"))); }), "(^ pi -1)");
}

TEST_F(ModeFlags, InverseTrigOperands) {
  EXPECT_EQ(Run([] { return std::to_string(CasHasInverseTrigOperand(Tree("(* 2 (atan x))"))); }), "1");
  // Only the operands of the node itself count, so an inverse function hidden inside the sine is
  // not found.
  EXPECT_EQ(Run([] { return std::to_string(CasHasInverseTrigOperand(Tree("(* 2 (sin (atan x)))"))); }), "0");
  EXPECT_EQ(Run([] { return std::to_string(CasHasInverseTrigOperand(Tree("x"))); }), "0");
}

}  // namespace
