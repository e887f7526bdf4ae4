// The framework's numeric services against exact decimals and mpmath
// (tools/oracles/framework_numeric_oracle.py): the fractional part and the
// rounding of reals on their digits, byte for byte, and values at a point
// in degree mode by every route (guarded engine call, handle, direct
// evaluator), which must agree with each other and with the oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_direct_eval.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/numbers/bcd_val.h"
#include "backup/framework/tests/app_tree_fixture.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/text/calc_unicode.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;

class NumericVectors : public apptest::AppTreeTest {
 protected:
  void SetUp() override {
    apptest::AppTreeTest::SetUp();
    angleBefore_ = CasGetAngleMode();
    AppClearBindings();
  }
  void TearDown() override {
    CasSetAngleMode(angleBefore_);
    AppClearBindings();
    FreeKept();
    apptest::AppTreeTest::TearDown();
  }
  // The text evaluated in the current angle unit and printed back.
  std::string EvaluatedText(const char* text) {
    CasErrorCode code = kCasOk;
    CasNode* tree = Keep(AppEvalTextToTree(text, AppHeapAllocate, AppHeapRelease, &code));
    EXPECT_EQ(code, kCasOk);
    char* printed = AppTreeToText(tree, AppHeapAllocate, 0, nullptr);
    if (printed == nullptr) return "(no text)";
    std::string shown(printed);
    AppHeapRelease(printed);
    return shown;
  }
  int angleBefore_ = 1;
};

// The vector file's lines of one kind (its first word).
std::vector<std::string> LinesOf(const std::string& kind) {
  std::ifstream in(ROMWRIGHT_SOURCE_DIR "/backup/framework/tests/data/framework_numeric_vectors.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kind + " ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The engine route scales a degree angle by pi/180 at 13 digits, so a
// large angle keeps about 1E-13 of itself as error (x times that in x cos 2x).
bool Near(double got, double want, double x) {
  return std::fabs(got - want) <= 1e-10 * (1 + std::fabs(want)) + 1e-12 * std::fabs(x) * (1 + std::fabs(want) + std::fabs(x));
}

// The 13-digit value, or within units of its last digit: an answer held as
// radicals (sqrt(5-2 sqrt 5) for tan 36) is approximated in 13-digit steps.
// Undefined and 0 must match exactly.
bool WithinLastDigit(const BcdReal& got, const std::string& want, double units) {
  if (want == "undef" || want == "0" || units == 0) return Matches(got, want);
  if (BcdKindOf(got) != BcdKind::Finite) return false;
  const double w = std::stod(want);
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(w))) - 12);
  return std::fabs(BcdToDouble(got) - w) <= (units + 0.01) * unit;
}

TEST_F(NumericVectors, FracPartIsExactOnTheDigits) {
  int rows = 0;
  for (const std::string& line : LinesOf("frac")) {
    std::istringstream words(line);
    std::string kind, x, equals, expected;
    words >> kind;
    words >> x >> equals >> expected;
    SCOPED_TRACE(line);
    BcdReal v = Value(x);
    EXPECT_EQ(BcdFracPart(v), 0);
    EXPECT_TRUE(Matches(v, expected)) << Describe(v);
    // The direct evaluator's frac takes the same road.
    AppBindSlot(0, "x", Value(x));
    const BcdReal direct = AppDirectEvaluate(Built("(#183 x)"));
    EXPECT_TRUE(Matches(direct, expected)) << Describe(direct);
    ++rows;
  }
  EXPECT_GT(rows, 400) << "the vector file was read";
}

TEST_F(NumericVectors, RoundRealsRoundsHalvesOnTheDigits) {
  int rows = 0;
  for (const std::string& line : LinesOf("round")) {
    std::istringstream words(line);
    std::string kind, x, equals, expected;
    int n = 0;
    words >> kind;
    words >> x >> n >> equals >> expected;
    SCOPED_TRACE(line);
    const BcdReal v = BcdValRound(Value(x), n);
    EXPECT_TRUE(Matches(v, expected)) << Describe(v);
    ++rows;
  }
  EXPECT_GE(rows, 500) << "the vector file was read";
}

// Every route of a value at a point uses the angle setting: the engine's
// and the handle's answers once took the angle as radians.
TEST_F(NumericVectors, DegreeModeValueAtAgreesOnEveryRoute) {
  CasSetAngleMode(0);
  int rows = 0;
  int direct = 0;
  ExpressionHandle variable;
  variable.SetName(CalcString("x"));
  for (const std::string& line : LinesOf("deg")) {
    std::istringstream words(line);
    std::string kind, expr, x, equals;
    double want = 0;
    words >> kind;
    words >> expr >> x >> equals >> want;
    SCOPED_TRACE(line);
    CasErrorCode code = kCasOk;
    CasNode* tree = Keep(AppEvalTextToTree(expr.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    ASSERT_NE(tree, nullptr);
    const BcdReal at = Value(x);
    const BcdReal guarded = AppGuardedValueAtReal(tree, Built("x"), at, 1);
    EXPECT_TRUE(Near(BcdToDouble(guarded), want, BcdToDouble(at))) << "guarded engine call " << Describe(guarded);
    ExpressionHandle handle;
    handle.InitFromTree(tree);
    const BcdReal viaHandle = handle.ValueAt(variable, at, 1);
    EXPECT_TRUE(Near(BcdToDouble(viaHandle), want, BcdToDouble(at))) << "handle " << Describe(viaHandle);
    AppBindSlot(0, "x", at);
    const BcdReal plain = AppDirectEvaluate(tree);
    if (BcdKindOf(plain) == BcdKind::Finite) {
      EXPECT_TRUE(Near(BcdToDouble(plain), want, BcdToDouble(at))) << "direct " << Describe(plain);
      ++direct;
    }
    ++rows;
  }
  EXPECT_GT(rows, 200) << "the vector file was read";
  EXPECT_GT(direct, 100);
}

// In degree mode the engine route reduces the angle exactly, as a typed
// entry does: it once scaled the tree by a 13-digit pi/180, so sin 180 came
// out -2.07E-13 and tan 90 a number. Every route must give the 13-digit
// value itself, and Undefined at a pole.
TEST_F(NumericVectors, DegreeModeValueAtReducesTheAngleExactly) {
  CasSetAngleMode(0);
  int rows = 0;
  int poles = 0;
  ExpressionHandle variable;
  variable.SetName(CalcString("x"));
  for (const std::string& line : LinesOf("degat")) {
    std::istringstream words(line);
    std::string kind, fn, x, equals, want;
    words >> kind;
    words >> fn >> x >> equals >> want;
    SCOPED_TRACE(line);
    const std::string text = fn + "(x)";
    CasErrorCode code = kCasOk;
    CasNode* tree = Keep(AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    const BcdReal at = Value(x);
    for (int realOnly : {1, 0}) {
      const BcdReal guarded = AppGuardedValueAtReal(tree, Built("x"), at, realOnly);
      EXPECT_TRUE(Matches(guarded, want)) << "guarded engine call, real-only " << realOnly << ": "
                                          << Describe(guarded);
    }
    // A handle whose direct route failed once keeps to the engine.
    ExpressionHandle handle;
    handle.InitFromTree(tree);
    const BcdReal first = handle.ValueAt(variable, at, 1);
    EXPECT_TRUE(Matches(first, want)) << "handle " << Describe(first);
    AppBindSlot(0, "x", at);
    const BcdReal plain = AppDirectEvaluate(tree);
    EXPECT_TRUE(Matches(plain, want)) << "direct " << Describe(plain);
    if (want == "undef") ++poles;
    ++rows;
  }
  EXPECT_GT(rows, 600) << "the vector file was read";
  EXPECT_GE(poles, 8);
}

// The angle is whole only once the value is in: 2x+30 at 30 is the pole
// of the tangent's 90, and inverse functions answer in degrees.
TEST_F(NumericVectors, DegreeModeValueAtOfComposedAngles) {
  CasSetAngleMode(0);
  struct Case {
    const char* text;
    const char* x;
    const char* want;
  } cases[] = {
      {"tan(2*x+30)", "30", "undef"}, {"sin(2*x+30)", "30", "1"},    {"cos(x/2)", "360", "-1"},
      {"sin(x)*x", "180", "0"},       {"sin(x)+cos(x)", "90", "1"}, {"sin(x+90)", "-90", "0"},
      // Inverse functions as answer trees (opcodes 24 to 26).
      {"(#24 x)", "0.5", "30"},       {"(#25 x)", "0.5", "60"},     {"(#26 x)", "1", "45"},
  };
  ExpressionHandle variable;
  variable.SetName(CalcString("x"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + c.x);
    CasNode* tree = nullptr;
    if (c.text[0] == '(') {
      tree = Built(c.text);
    } else {
      CasErrorCode code = kCasOk;
      tree = Keep(AppEvalTextToTree(c.text, AppHeapAllocate, AppHeapRelease, &code));
      ASSERT_EQ(code, kCasOk);
    }
    const BcdReal guarded = AppGuardedValueAtReal(tree, Built("x"), Value(c.x), 1);
    EXPECT_TRUE(Matches(guarded, c.want)) << "guarded engine call " << Describe(guarded);
    ExpressionHandle handle;
    handle.InitFromTree(tree);
    const BcdReal viaHandle = handle.ValueAt(variable, Value(c.x), 1);
    EXPECT_TRUE(Matches(viaHandle, c.want)) << "handle " << Describe(viaHandle);
  }
}

// Where the direct evaluator gives up (the cube root of a negative), the
// handle asks the engine, which must reduce the degree angle too: tan at
// -90 plus a cube root is Undefined, not -9.67E12.
TEST_F(NumericVectors, DegreeModeHandleEngineRoute) {
  CasSetAngleMode(0);
  int rows = 0;
  ExpressionHandle variable;
  variable.SetName(CalcString("x"));
  CasErrorCode code = kCasOk;
  CasNode* tree = Keep(AppEvalTextToTree("tan(x)+x^(1/3)", AppHeapAllocate, AppHeapRelease, &code));
  ASSERT_EQ(code, kCasOk);
  ExpressionHandle handle;
  handle.InitFromTree(tree);
  for (const std::string& line : LinesOf("degmix")) {
    std::istringstream words(line);
    std::string kind, x, equals, want;
    words >> kind;
    words >> x >> equals >> want;
    SCOPED_TRACE(line);
    const BcdReal v = handle.ValueAt(variable, Value(x), 1);
    if (want == "undef") {
      EXPECT_EQ(BcdKindOf(v), BcdKind::Undefined) << Describe(v);
    } else {
      const double w = std::stod(want);
      EXPECT_NEAR(BcdToDouble(v), w, 5e-12 * std::fabs(w)) << Describe(v);
    }
    ++rows;
  }
  EXPECT_GT(rows, 20) << "the vector file was read";
}

// The decimal value of an exact degree answer reads its angle in degrees,
// reduced exactly as a typed approx does: a pi/180 round trip once left
// tan 62 at 1.880726465344 (two units of the last digit) and the same
// answer gave two numbers. A handle
// loaded as an answer (parsed only) reads the same way, so tan 90 is
// Undefined there, not -9.67E12.
TEST_F(NumericVectors, DegreeModeDecimalOfExactAnswer) {
  CasSetAngleMode(0);
  int rows = 0;
  int poles = 0;
  for (const std::string& line : LinesOf("degexact")) {
    std::istringstream words(line);
    std::string kind, fn, k, equals, want;
    words >> kind;
    words >> fn >> k >> equals >> want;
    SCOPED_TRACE(line);
    const std::string text = fn + "(" + k + ")";
    CasErrorCode code = kCasOk;
    CasNode* exact = Keep(AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    // Held as a sine, cosine or tangent, the value is the angle's own
    // 13-digit value; held as radicals, a few units of the last digit.
    const double units = CasTreeHasOpcodeTriple(exact, kOpSin, kOpCos, kOpTan) != 0 ? 0 : 5;
    ExpressionHandle handle;
    handle.InitFromTree(exact);
    const BcdReal real = handle.ToReal();
    EXPECT_TRUE(WithinLastDigit(real, want, units)) << "ToReal " << Describe(real);
    if (want != "undef") {
      const BcdNumber number = handle.ToNumber();
      EXPECT_TRUE(WithinLastDigit(number.Real(), want, units)) << "ToNumber " << Describe(number.Real());
    } else {
      ++poles;
    }
    if (want != "undef") {
      // The numeric copy takes over the tree it is given.
      CasNode* copy = Keep(AppApproximateTree(AppCopyTree(exact, AppHeapAllocate, AppHeapRelease)));
      const BcdReal copied = AppDirectEvaluate(copy);
      EXPECT_TRUE(WithinLastDigit(copied, want, units)) << "numeric copy " << Describe(copied);
    }
    ExpressionHandle answer;
    int position = 0;
    ASSERT_EQ(answer.LoadText(text.c_str(), 0, &position, 1), 0);
    const BcdReal loaded = answer.ToReal();
    EXPECT_TRUE(WithinLastDigit(loaded, want, units)) << "answer-mode ToReal " << Describe(loaded);
    ++rows;
  }
  EXPECT_GE(rows, 600) << "the vector file was read";
  EXPECT_GE(poles, 3);
}

// Compare reads an exact degree answer in degrees, as its ToReal does: it
// once read tan 62 in radians and found it below 0.
TEST_F(NumericVectors, DegreeModeCompareSignsOfExactAnswers) {
  CasSetAngleMode(0);
  int rows = 0;
  ExpressionHandle zero;
  zero.InitFromReal(Value("0"));
  for (const std::string& line : LinesOf("degsign")) {
    std::istringstream words(line);
    std::string kind, fn, k, equals, want;
    words >> kind;
    words >> fn >> k >> equals >> want;
    SCOPED_TRACE(line);
    const std::string text = fn + "(" + k + ")";
    CasErrorCode code = kCasOk;
    CasNode* exact = Keep(AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    ExpressionHandle handle;
    handle.InitFromTree(exact);
    const int expected = want == "undef" ? 3 : want == "0" ? 0 : want == "1" ? 1 : 2;
    EXPECT_EQ(handle.Compare(zero), expected);
    if (expected != 3) {
      // Against its own decimal value the answer is equal.
      ExpressionHandle real;
      real.InitFromReal(handle.ToReal());
      EXPECT_EQ(handle.Compare(real), 0) << Describe(handle.ToReal());
    }
    ++rows;
  }
  EXPECT_GE(rows, 800) << "the vector file was read";
}

// f(k*x+c) with a large k: the numeric copy once held k*(1 +- 1E-13) after a
// pi/180 round trip, and the handle's first route lost up to 8 digits.
TEST_F(NumericVectors, DegreeModeValueAtOfScaledAngles) {
  CasSetAngleMode(0);
  int rows = 0;
  ExpressionHandle variable;
  variable.SetName(CalcString("x"));
  for (const std::string& line : LinesOf("degscaled")) {
    std::istringstream words(line);
    std::string kind, fn, k, c, x, equals, want;
    words >> kind;
    words >> fn >> k >> c >> x >> equals >> want;
    SCOPED_TRACE(line);
    const std::string text = fn + "(" + k + "*x+" + c + ")";
    CasErrorCode code = kCasOk;
    CasNode* tree = Keep(AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    const BcdReal at = Value(x);
    ApproxExpressionHandle handle(tree);
    // The first value comes from the engine; once that succeeds the handle
    // reads its numeric copy directly.
    const BcdReal first = handle.ValueAt(variable, at, 1);
    EXPECT_TRUE(Matches(first, want)) << "handle, first value " << Describe(first);
    const BcdReal again = handle.ValueAt(variable, at, 1);
    EXPECT_TRUE(Matches(again, want)) << "handle, route " << int{handle.Route()} << ": " << Describe(again);
    const BcdReal guarded = AppGuardedValueAtReal(tree, Built("x"), at, 1);
    EXPECT_TRUE(Matches(guarded, want)) << "guarded engine call " << Describe(guarded);
    ++rows;
  }
  EXPECT_GE(rows, 140) << "the vector file was read";
}

// A zero factor beside a tangent at its pole leaves the value Undefined,
// as a typed entry does: the pole once became an Undefined word that the
// evaluator then multiplied by 0.
TEST_F(NumericVectors, DegreeModeZeroTimesPoleIsUndefined) {
  CasSetAngleMode(0);
  int rows = 0;
  int poles = 0;
  ExpressionHandle variable;
  variable.SetName(CalcString("x"));
  for (const std::string& line : LinesOf("degpole")) {
    std::istringstream words(line);
    std::string kind, form, x, equals, want;
    words >> kind;
    words >> form >> x >> equals >> want;
    SCOPED_TRACE(line);
    CasErrorCode code = kCasOk;
    CasNode* tree = Keep(AppEvalTextToTree(form.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    const BcdReal at = Value(x);
    ApproxExpressionHandle handle(tree);
    const BcdReal results[] = {AppGuardedValueAtReal(tree, Built("x"), at, 1), AppGuardedValueAt(tree, Built("x"), at),
                               handle.ValueAt(variable, at, 1), handle.ValueAt(variable, at, 1)};
    for (const BcdReal& v : results) {
      if (want == "undef") {
        EXPECT_EQ(BcdKindOf(v), BcdKind::Undefined) << Describe(v);
      } else {
        const double w = std::stod(want);
        EXPECT_NEAR(BcdToDouble(v), w, 1e-12 + 2e-12 * std::fabs(w)) << Describe(v);
      }
    }
    if (want == "undef") ++poles;
    ++rows;
  }
  EXPECT_GE(rows, 500) << "the vector file was read";
  EXPECT_GE(poles, 60);
}

// The values of one tree at one point by every route: the guarded engine
// call with and without the real-only settings, a fresh handle (engine),
// a handle already on its numeric copy (direct evaluator), and the direct
// evaluator on the tree itself.
struct RouteValue {
  const char* route;
  BcdReal value;
};

std::vector<RouteValue> ValuesByRoute(const CasNode* tree, const CasNode* name, const BcdReal& at) {
  ExpressionHandle variable;
  variable.SetName(CalcString("x"));
  ExpressionHandle engine;
  engine.InitFromTree(tree);
  ApproxExpressionHandle numeric(tree);
  numeric.ValueAt(variable, bcd_test::Value("1"), 1);
  std::vector<RouteValue> values = {{"guarded real-only", AppGuardedValueAtReal(tree, name, at, 1)},
                                    {"guarded", AppGuardedValueAt(tree, name, at)},
                                    {"handle", engine.ValueAt(variable, at, 1)},
                                    {"handle on its numeric copy", numeric.ValueAt(variable, at, 1)}};
  AppBindSlot(0, "x", at);
  values.push_back({"direct", AppDirectEvaluate(tree)});
  return values;
}

// A shifted tangent is held as a reciprocal (tan(90-x) as 1/tan(x)), so its
// zeros sit on the poles of tan(x): every route once gave Undefined there,
// where the tangent as typed gives 0 (and tan(x+90)+sin(x) at -450 gives
// -1). Poles of the form itself stay Undefined.
TEST_F(NumericVectors, DegreeModeShiftedTangentAtItsZero) {
  CasSetAngleMode(0);
  int rows = 0;
  int zeros = 0;
  int poles = 0;
  for (const std::string& line : LinesOf("degshift")) {
    std::istringstream words(line);
    std::string kind, form, x, equals, want;
    words >> kind >> form >> x >> equals >> want;
    SCOPED_TRACE(line);
    CasErrorCode code = kCasOk;
    CasNode* tree = Keep(AppEvalTextToTree(form.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    for (const RouteValue& v : ValuesByRoute(tree, Built("x"), Value(x))) {
      if (want == "undef") {
        EXPECT_EQ(BcdKindOf(v.value), BcdKind::Undefined) << v.route << ": " << Describe(v.value);
      } else {
        const double w = std::stod(want);
        EXPECT_EQ(BcdKindOf(v.value), BcdKind::Finite) << v.route << ": " << Describe(v.value);
        EXPECT_NEAR(BcdToDouble(v.value), w, 1e-12 + 2e-12 * std::fabs(w)) << v.route << ": " << Describe(v.value);
      }
    }
    if (want == "0") ++zeros;
    if (want == "undef") ++poles;
    ++rows;
  }
  EXPECT_GE(rows, 1500) << "the vector file was read";
  EXPECT_GE(zeros, 100);
  EXPECT_GE(poles, 150);
}

// The rewrite itself stays: a shifted tangent prints as the reciprocal.
TEST_F(NumericVectors, ShiftedTangentKeepsItsReciprocalForm) {
  struct Case {
    int angleMode;
    const char* text;
    const char* want;
  } cases[] = {
      {0, "tan(90-x)", "1/tan(x)"},
      {0, "tan(x+90)", "-1/tan(x)"},
      {1, "tan(\xEE\x04/2-x)", "1/tan(x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CasSetAngleMode(c.angleMode);
    EXPECT_EQ(EvaluatedText(c.text), c.want);
  }
}

// In radians a pi/2 shift is rewritten the same way; a decimal x never
// lands on a pole exactly, and every route keeps the value near the
// 13-digit pi/2 (where the conditioning of the tangent bounds the digits).
TEST_F(NumericVectors, RadianModeShiftedTangentOnEveryRoute) {
  CasSetAngleMode(1);
  int rows = 0;
  for (const std::string& line : LinesOf("radshift")) {
    std::istringstream words(line);
    std::string kind, form, x, equals, want;
    words >> kind >> form >> x >> equals >> want;
    SCOPED_TRACE(line);
    const std::string pi = "\xCF\x80";
    for (std::size_t at = form.find(pi); at != std::string::npos; at = form.find(pi)) form.replace(at, pi.size(), "\xEE\x04");
    CasErrorCode code = kCasOk;
    CasNode* tree = Keep(AppEvalTextToTree(form.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    const double w = std::stod(want);
    for (const RouteValue& v : ValuesByRoute(tree, Built("x"), Value(x))) {
      EXPECT_EQ(BcdKindOf(v.value), BcdKind::Finite) << v.route << ": " << Describe(v.value);
      EXPECT_NEAR(BcdToDouble(v.value), w, 1e-12 + 1e-9 * std::fabs(w)) << v.route << ": " << Describe(v.value);
    }
    ++rows;
  }
  EXPECT_GE(rows, 100) << "the vector file was read";
}

// A pole inside a list leaves only its own element Undefined, as a typed
// entry does; outside a list it takes the whole value.
TEST_F(NumericVectors, DegreeModePoleInListStaysInItsElement) {
  CasSetAngleMode(0);
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"{tan(90.),1}", "{Undefined,1}"},
      {"{cos(90.)*tan(90.),sin(30)}", "{Undefined,1/2}"},
      {"cos(90.)*tan(90.)", "Undefined"},
      {"cos(3*90.)*tan(90.)+1", "Undefined"},
      {"{{tan(270.),2}}", "{{Undefined,2}}"},
      // A reciprocal tangent at the pole is the cotangent's zero; the pole
      // beside it keeps its element.
      {"{1/tan(90.),tan(90.)}", "{0,Undefined}"},
      {"2/tan(270.)+1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EvaluatedText(c.text), c.want);
  }
}

// The numeric copy of an exact degree answer: tan(-12) stays -tan 12
// degrees, not the tangent of 12 radians.
TEST_F(NumericVectors, DegreeModeNumericCopy) {
  CasSetAngleMode(0);
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"tan(-12)", -0.2125565616700221}, {"cos(5)", 0.9961946980917455}, {"sin(30)+x", 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CasErrorCode code = kCasOk;
    CasNode* exact = Keep(AppEvalTextToTree(c.text, AppHeapAllocate, AppHeapRelease, &code));
    ASSERT_EQ(code, kCasOk);
    AppBindSlot(0, "x", Value("0"));
    // The numeric copy takes over the tree it is given.
    CasNode* copy = Keep(AppApproximateTree(AppCopyTree(exact, AppHeapAllocate, AppHeapRelease)));
    const BcdReal v = AppDirectEvaluate(copy);
    EXPECT_TRUE(Near(BcdToDouble(v), c.want, 0)) << Describe(v);
  }
}

// Exact angles in degrees give the engine's special values in the direct
// evaluator too, and the sign of zero is undefined.
TEST_F(NumericVectors, DirectEvaluatorSpecialValues) {
  struct Case {
    int angleMode;
    const char* prefix;
    const char* x;
    const char* want;
  } cases[] = {
      {0, "(sin x)", "30", "0.5"},   {0, "(tan x)", "90", "undef"}, {0, "(tan x)", "270", "undef"},
      {0, "(tan x)", "-90", "undef"},
      {0, "(sin x)", "180", "0"},    {0, "(cos x)", "90", "0"},      {0, "(sin x)", "360", "0"},
      {0, "(tan x)", "180", "0"},    {0, "(sin x)", "30", "0.5"},    {0, "(cos x)", "60", "0.5"},
      {0, "(tan x)", "45", "1"},     {1, "(signum x)", "0", "undef"}, {1, "(signum x)", "-2.5", "-1"},
      // A reciprocal tangent at the pole is the shifted tangent's zero; a
      // plain power keeps the pole.
      {0, "(^ (tan x) -1)", "90", "0"}, {0, "(^ (tan x) -2)", "-270", "0"}, {0, "(/ 3 (tan x))", "450", "0"},
      {0, "(^ (tan x) 2)", "90", "undef"}, {0, "(^ (tan x) r-0.5)", "90", "undef"},
      {0, "(^ (tan x) -1)", "45", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " at " + c.x);
    CasSetAngleMode(c.angleMode);
    AppBindSlot(0, "x", Value(c.x));
    const BcdReal v = AppDirectEvaluate(Built(c.prefix));
    EXPECT_TRUE(Matches(v, c.want)) << Describe(v);
  }
}

// An answer shown on the screen and loaded back (answer mode, no statement
// run) is read at its value in either unit: sin(8.458) loaded in Radian
// mode once read as Undefined, and so did sin(30)+sin(60) in Degree mode.
TEST_F(NumericVectors, AnswerModeLoadOfDecimalTrigInEitherUnit) {
  struct Row {
    int angleMode;
    const char* text;
    double want;
  } rows[] = {
      {1, "sin(8.458)", 0.823060017436525},  {1, "cos(8.458)", -0.567954406354407}, {1, "tan(1.5)", 14.1014199471717},
      {1, "sin(8.458)+1", 1.823060017436525}, {0, "sin(8.458)", 0.147084384989062}, {0, "cos(30.)", 0.866025403784439},
      // Sums and products of several functions, each settled in degrees.
      {0, "sin(30)+sin(60)", 1.366025403784439}, {0, "sin(30)*sin(30)", 0.25},
      {0, "tan(30)+tan(60)", 2.309401076758503}, {0, "sin(8.458)*cos(8.458)", 0.1454846875089579},
      {0, "cos(45)^2+tan(10.5)", 0.6853390449315344}, {1, "sin(1)+sin(2)", 1.750768411633578},
      // The text holds 1/tan(u)^2 as (tan(u)^2)^-1: at the pole it is the
      // shifted tangent's zero, as on the other routes.
      {0, "1/tan(90)^2+1", 1}, {0, "1/tan(-630)^3+2", 2}, {0, "1/tan(10)^2+sin(10)", 32.33708565519329},
  };
  for (const Row& row : rows) {
    CasSetAngleMode(row.angleMode);
    SCOPED_TRACE(row.text);
    ExpressionHandle answer;
    int position = 0;
    ASSERT_EQ(answer.LoadText(row.text, 0, &position, 1), 0);
    const BcdReal loaded = answer.ToReal();
    ASSERT_EQ(BcdKindOf(loaded), BcdKind::Finite) << Describe(loaded);
    EXPECT_NEAR(BcdToDouble(loaded), row.want, 1e-9 * (1 + std::fabs(row.want)));
  }
}

// A name-free answer with pi, loaded from its text in Radian mode, reads as
// the typed line shows it. pi was approximated first, so tan(pi/2) read
// -9.672978957157E12 where the typed line is Undefined, and pi/2-1.5707963
// kept the rounded pi's digits (2.6794999E-8 for 2.679489662E-8). The
// volume is every line with pi of tools/oracles/numeric/radian_trig.txt
// (mpmath), read within half a unit of the 13th digit ("near" rows, a
// quotient of a rounded tangent, one and a half).
TEST_F(NumericVectors, RadianAnswerWithPiReadsAsTheTypedLine) {
  CasSetAngleMode(1);
  const auto load = [](const std::string& utf8, BcdReal* real, BcdNumber* number) {
    std::string calc;
    ASSERT_TRUE(memstore::Utf8ToCalcText(utf8, &calc));
    ExpressionHandle answer;
    int position = 0;
    ASSERT_EQ(answer.LoadText(calc.c_str(), 0, &position, 1), 0);
    *real = answer.ToReal();
    *number = answer.ToNumber();
  };
  // Exact values and poles, as the exact functions give them.
  const std::pair<const char*, const char*> exact[] = {
      {"sin(\xCF\x80)", "0"},       {"cos(\xCF\x80/2)", "0"},      {"tan(\xCF\x80/2)", "undef"},
      {"tan(-3\xCF\x80/2)", "undef"}, {"1+tan(5\xCF\x80/2)", "undef"}, {"sin(\xCF\x80/6)+1", "1.5"},
      {"cos(2\xCF\x80/3)", "-0.5"}, {"tan(\xCF\x80/4)*2", "2"},     {"tan(\xCF\x80/2-0.001)", "999.9996666666"},
  };
  for (const auto& [text, want] : exact) {
    SCOPED_TRACE(text);
    BcdReal real{};
    BcdNumber number;
    load(text, &real, &number);
    EXPECT_TRUE(WithinLastDigit(real, want, 0.5)) << Describe(real);
    if (std::string(want) == "undef") EXPECT_EQ(number.Kind(), BcdNumber::kIndeterminate);
    else EXPECT_TRUE(WithinLastDigit(number.Real(), want, 0.5)) << Describe(number.Real());
  }
  std::ifstream in(ROMWRIGHT_SOURCE_DIR "/tools/oracles/numeric/radian_trig.txt");
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t arrow = line.find(" => ");
    if (arrow == std::string::npos || line.find("\xCF\x80") > arrow) continue;
    std::istringstream words(line.substr(arrow + 4));
    std::string want, kind;
    words >> want >> kind;
    SCOPED_TRACE(line);
    BcdReal real{};
    BcdNumber number;
    load(line.substr(0, arrow), &real, &number);
    EXPECT_TRUE(WithinLastDigit(real, want, kind == "near" ? 1.5 : 0.5)) << Describe(real);
    EXPECT_TRUE(WithinLastDigit(number.Real(), want, kind == "near" ? 1.5 : 0.5)) << Describe(number.Real());
    ++rows;
  }
  EXPECT_GE(rows, 100) << "the vector file was read";
}

// The same in Degree mode: the sum of pi and a typed decimal, its multiple,
// reciprocal and functions (the angle in degrees), every line of
// tools/oracles/numeric/degree_pi_sums.txt (mpmath). The degree reading
// took pi at 13 digits first: pi/2-1.5707963 read 2.679499999658E-8 and
// 1/(5*pi-15.70796326795) Undefined.
TEST_F(NumericVectors, DegreeAnswerWithPiReadsAsTheTypedLine) {
  CasSetAngleMode(0);
  std::ifstream in(ROMWRIGHT_SOURCE_DIR "/tools/oracles/numeric/degree_pi_sums.txt");
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;
    std::istringstream words(line.substr(arrow + 4));
    std::string want, kind;
    words >> want >> kind;
    // A list has no single value to read; the typed lines check those rows.
    if (want.front() == '{') continue;
    SCOPED_TRACE(line);
    std::string calc;
    ASSERT_TRUE(memstore::Utf8ToCalcText(line.substr(0, arrow), &calc));
    ExpressionHandle answer;
    int position = 0;
    ASSERT_EQ(answer.LoadText(calc.c_str(), 0, &position, 1), 0);
    const double units = kind == "near" ? 1.5 : 0.5;
    const BcdReal real = answer.ToReal();
    EXPECT_TRUE(WithinLastDigit(real, want, units)) << Describe(real);
    const BcdNumber number = answer.ToNumber();
    EXPECT_TRUE(WithinLastDigit(number.Real(), want, units)) << Describe(number.Real());
    ++rows;
  }
  EXPECT_GE(rows, 30) << "the vector file was read";
}

// A value read from a name-free answer in Degree mode, against the oracle's
// 17 digits within the rounding of 13-digit terms of the given size.
void ExpectDegreeValue(const BcdReal& got, const std::string& want, double scale, const char* route) {
  if (want == "undef") {
    EXPECT_EQ(BcdKindOf(got), BcdKind::Undefined) << route << " " << Describe(got);
    return;
  }
  ASSERT_EQ(BcdKindOf(got), BcdKind::Finite) << route << " " << Describe(got);
  EXPECT_NEAR(BcdToDouble(got), std::stod(want), 5e-12 * scale) << route;
}

// Sums, products and quotients of trig functions of general angles, read
// at their value in degrees from the answer's text (answer mode) and from
// the evaluated answer: every angle converted once. The degree evaluation
// once turned sin(10) into sin(pi/18), whose angle the degree reading then
// took as 0.1745 degrees, so sin(10)+sin(30) read 0.503 and tan(-25)*cos(45)
// -0.0054; the evaluated sin(6)+sin(3) read Undefined. The reciprocal of
// a shifted tangent at its pole, 1/(tan(90)+1) alone or in a sum, reads 0
// as the typed line shows it; it once made the whole answer Undefined.
TEST_F(NumericVectors, DegreeModeAnswerOfGeneralAnglesReadsItsValue) {
  CasSetAngleMode(0);
  int rows = 0;
  int evaluatedRows = 0;
  int poles = 0;
  for (const std::string& line : LinesOf("degload")) {
    std::istringstream words(line);
    std::string kind, text, equals, want;
    double scale = 1;
    words >> kind >> text >> equals >> want >> scale;
    SCOPED_TRACE(line);
    ExpressionHandle answer;
    int position = 0;
    ASSERT_EQ(answer.LoadText(text.c_str(), 0, &position, 1), 0);
    ExpectDegreeValue(answer.ToReal(), want, scale, "answer-mode ToReal");
    const BcdNumber number = answer.ToNumber();
    if (want == "undef") {
      EXPECT_EQ(number.Kind(), BcdNumber::kIndeterminate) << "answer-mode ToNumber";
    } else {
      ExpectDegreeValue(number.Real(), want, scale, "answer-mode ToNumber");
    }
    ++rows;
    if (want == "undef") ++poles;
    // The evaluated answer of whole angles keeps its functions exact and
    // is read here alone (a decimal angle makes the evaluation itself a
    // decimal sum).
    if (text.find('.') != std::string::npos) continue;
    CasErrorCode code = kCasOk;
    CasNode* evaluated = Keep(AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &code));
    // The exact evaluation may fail at the pole itself.
    if (want == "undef" && code != kCasOk) continue;
    ASSERT_EQ(code, kCasOk);
    ExpressionHandle handle;
    handle.InitFromTree(evaluated);
    ExpectDegreeValue(handle.ToReal(), want, scale, "evaluated ToReal");
    ++evaluatedRows;
  }
  EXPECT_GE(rows, 400) << "the vector file was read";
  EXPECT_GE(evaluatedRows, 150);
  EXPECT_GE(poles, 5);
}

}  // namespace
