// The text entry points beside AppEvalText: text to tree, the function
// compile with its restored settings, the protected-name scope and the
// CalcString evaluations.
#include "backup/framework/bridge/app_text_eval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

int allocations = 0;
void* CountingAllocate(std::size_t bytes) {
  ++allocations;
  return AppHeapAllocate(bytes);
}
void* RefusingAllocate(std::size_t) {
  ++allocations;
  return nullptr;
}

class TextEval : public servicetest::ServiceTest {
 protected:
  void SetUp() override {
    servicetest::ServiceTest::SetUp();
    allocations = 0;
    CasEnableAssistMode();
  }
  void TearDown() override {
    CasClearProtectedNames();
    servicetest::ServiceTest::TearDown();
  }

  static std::string Tokens(const char* display) {
    std::vector<char> out(kTokLineBytes, '\0');
    EXPECT_EQ(TokTextToTokens(display, out.data(), nullptr, nullptr), 0) << display;
    return out.data();
  }

  // The compiled function's value at x, or the failing code as a negative.
  static double ValueAt(const std::uint8_t* compiled, double x) {
    BcdReal value{};
    BcdFromDouble(x, value);
    const CasErrorCode code = CasEvalAtValue(compiled, "x", &value, 0, 0);
    if (code != 0) return -1000.0 - code;
    return BcdToDouble(value);
  }
};

TEST_F(TextEval, TextToTreeEvaluatesAndRefusesLuAndQr) {
  CasErrorCode code = 99;
  CasNode* tree = AppEvalTextToTree("1+2", AppHeapAllocate, AppHeapRelease, &code);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(treetext::Text(tree), "3");
  AppFreeTree(tree, AppHeapRelease);

  tree = AppEvalTextToTree("LU([[1,2][3,4]],l,u)", AppHeapAllocate, AppHeapRelease, &code);
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(code, 2);

  tree = AppEvalTextToTree("1+", AppHeapAllocate, AppHeapRelease, &code);
  EXPECT_EQ(tree, nullptr);
  EXPECT_NE(code, 0);
  EXPECT_EQ(CasErrorDepth(), 0);
}

// In Degree mode a number's sin, cos and tan come from the angle reduced
// exactly, as Main gives them: no residue of a 13-digit pi/180.
TEST_F(TextEval, TextToTreeInDegreesReducesTheAngleExactly) {
  CasSetAngleMode(0);
  const struct {
    const char* text;
    const char* value;
  } rows[] = {{"sin(180.)", "r0"}, {"cos(90.)", "r0"}, {"tan(45.)", "r1"}, {"tan(90.)", "(Undefined)"},
              {"sin(-720.)", "r0"}, {"cos(300.)", "r5E-1"}, {"sin(x)", "(sin x)"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    CasErrorCode code = 99;
    CasNode* tree = AppEvalTextToTree(row.text, AppHeapAllocate, AppHeapRelease, &code);
    ASSERT_NE(tree, nullptr) << code;
    EXPECT_EQ(treetext::Text(tree), row.value);
    AppFreeTree(tree, AppHeapRelease);
  }
  CasSetAngleMode(1);
}

TEST_F(TextEval, CompiledFunctionEvaluatesPointByPoint) {
  const std::string tokens = Tokens("x^2-1");
  CasErrorCode code = 99;
  std::uint8_t* compiled = AppCompileFunctionText(tokens.c_str(), CountingAllocate, &code);
  ASSERT_NE(compiled, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(allocations, 1);
  EXPECT_DOUBLE_EQ(ValueAt(compiled, 3.0), 8.0);
  EXPECT_DOUBLE_EQ(ValueAt(compiled, -0.5), -0.75);
  AppHeapRelease(compiled);
}

// A graph's x is a real at each point, so a modulus holding it waits for
// the point's value; a Main answer still reduces the name as an integer.
TEST_F(TextEval, CompiledModulusIsWorkedOutAtThePoint) {
  const struct {
    const char* text;
    double x;
    double value;
  } rows[] = {
      {"mod(x,3)", 13.3, 1.3},       {"mod(x,1)*x", 0.5, 0.25},  {"mod(x,1)", 2.75, 0.75},
      {"mod(2*x+7,3)", 1.5, 1.0},    {"mod(x,-2)", 3.5, -0.5},   {"mod(-x,3)", 1.25, 1.75},
      {"mod(x^2,5)", 2.5, 1.25},     {"mod(5,x)", 3.0, 2.0},     {"mod(x,x/4+1)", 6.0, 1.0},
      {"2*mod(x,0.5)+x", 1.2, 1.6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    CasErrorCode code = 99;
    std::uint8_t* compiled = AppCompileFunctionText(Tokens(row.text).c_str(), AppHeapAllocate, &code);
    ASSERT_NE(compiled, nullptr) << code;
    EXPECT_NEAR(ValueAt(compiled, row.x), row.value, 1e-12);
    AppHeapRelease(compiled);
    EXPECT_EQ(CasNamesAreReals(), 0);
  }
  CasErrorCode code = 99;
  CasNode* tree = AppEvalTextToTree("mod(x,3)", AppHeapAllocate, AppHeapRelease, &code);
  ASSERT_NE(tree, nullptr) << code;
  EXPECT_EQ(treetext::Text(tree), "x");
  AppFreeTree(tree, AppHeapRelease);
}

// A relation at a point is TRUE or FALSE exactly as the numbers stand, at
// equality and a hair either side of it, whichever way it is evaluated:
// compiled as a graph compiles its function, parsed without the compile
// step, or typed with the point written out. The exact engine (fractions,
// as casline evaluates them) answers each row too; the expected truth is
// the sign of point - constant read through the operator.
TEST_F(TextEval, RelationsHoldExactlyAtAndAroundEquality) {
  struct Point {
    const char* decimal;   // the point as the graph hands it over
    const char* exact;     // the same number as an exact expression
    const char* constant;  // the relation's other side
    int sign;              // of point - constant
  };
  const Point points[] = {
      {"0", "0", "0", 0},
      {"1E-20", "1/10^20", "0", 1},
      {"-1E-20", "-1/10^20", "0", -1},
      {"1E-15", "1/10^15", "0", 1},
      {"-1E-15", "-1/10^15", "0", -1},
      {"2", "2", "2", 0},
      {"2.000000000001", "2000000000001/10^12", "2", 1},
      {"1.999999999999", "1999999999999/10^12", "2", -1},
      {"-0.5", "-1/2", "-0.5", 0},
      {"-0.4999999999999", "-4999999999999/10^13", "-0.5", 1},
  };
  struct Relation {
    const char* name;
    const char* text;  // display text of the operator
    bool (*holds)(int sign);
  };
  const Relation relations[] = {
      {">", ">", [](int s) { return s > 0; }},
      {"<", "<", [](int s) { return s < 0; }},
      {">=", "\xEE\x13", [](int s) { return s >= 0; }},
      {"<=", "\xEE\x12", [](int s) { return s <= 0; }},
      {"=", "=", [](int s) { return s == 0; }},
      {"<>", "\xEE\x11", [](int s) { return s != 0; }},
  };
  const auto truth = [](const BcdReal& v) {
    return BcdKindOf(v) == BcdKind::True ? "TRUE" : BcdKindOf(v) == BcdKind::False ? "FALSE" : "neither";
  };
  for (const Relation& r : relations) {
    for (const Point& p : points) {
      SCOPED_TRACE(std::string("x") + r.name + p.constant + " at x=" + p.decimal);
      const char* expected = r.holds(p.sign) ? "TRUE" : "FALSE";
      const std::string function = Tokens((std::string("x") + r.text + p.constant).c_str());

      CasErrorCode code = 99;
      std::uint8_t* compiled = AppCompileFunctionText(function.c_str(), AppHeapAllocate, &code);
      ASSERT_NE(compiled, nullptr) << code;
      BcdReal atCompiled = bcd_test::Value(p.decimal);
      EXPECT_EQ(CasEvalAtValue(compiled, "x", &atCompiled, 0, 0), 0);
      EXPECT_STREQ(truth(atCompiled), expected) << "compiled";
      AppHeapRelease(compiled);

      const servicetest::Bytes parsed = Command(function, false);
      BcdReal atParsed = bcd_test::Value(p.decimal);
      EXPECT_EQ(CasEvalAtValue(parsed.data(), "x", &atParsed, 0, 0), 0);
      EXPECT_STREQ(truth(atParsed), expected) << "parsed without compiling";

      // Typed, the exponent is the calculator's exponent mark.
      std::string decimal = p.decimal;
      if (const std::size_t e = decimal.find('E'); e != std::string::npos) decimal.replace(e, 1, "\xEE\x03");
      for (const std::string& side : {decimal, std::string(p.exact)}) {
        const std::string typed = Tokens((side + r.text + p.constant).c_str());
        for (const char approximate : {'\0', '\1'}) {
          BcdComplex number{};
          std::uint8_t* slot = nullptr;
          int error = -1;
          EXPECT_EQ(CasEvalText(typed.c_str(), &number, &slot, &error, approximate), 0) << side;
          EXPECT_STREQ(truth(number.re), expected) << "typed " << side << (approximate ? " approximately" : "");
          CasAppResetPool();
        }
      }
    }
  }
}

TEST_F(TextEval, CompileRestoresItsSettingsOnEveryExit) {
  struct Row {
    const char* text;
    bool refuse;
    CasErrorCode code;
  };
  const Row rows[] = {
      {"x^2-1", false, 0},
      {"x^2-1", true, 4},  // the allocator gives no block
      {"1+", false, 2},    // a parse error
  };
  for (int assist : {0, 1}) {
    for (const Row& row : rows) {
      CasSetAssistMode(assist);
      CasClearApproxArith();
      CasErrorCode code = 99;
      std::uint8_t* compiled =
          AppCompileFunctionText(row.text, row.refuse ? RefusingAllocate : AppHeapAllocate, &code);
      EXPECT_EQ(code, row.code) << row.text;
      EXPECT_EQ(compiled != nullptr, row.code == 0) << row.text;
      AppHeapRelease(compiled);
      EXPECT_EQ(CasIsAssistMode(), assist) << row.text;
      EXPECT_EQ(CasIsApproxArith(), 0) << row.text;
      EXPECT_EQ(CasProtectedNameCount(), 0) << row.text;
      EXPECT_EQ(CasNamesAreReals(), 0) << row.text;
    }
  }
}

TEST_F(TextEval, CompileInsideAGuardedCallRaisesToItAndStillRestores) {
  CasSetAssistMode(0);
  std::uint8_t* compiled = nullptr;
  const std::string tokens = "1+";  // plain ASCII is its own token form
  const CasErrorCode outer = cas::RunGuarded([&] {
    CasErrorCode code = 0;
    compiled = AppCompileFunctionText(tokens.c_str(), AppHeapAllocate, &code);
  });
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(compiled, nullptr);
  EXPECT_EQ(CasIsAssistMode(), 0);
  EXPECT_EQ(CasIsApproxArith(), 0);
  EXPECT_EQ(CasProtectedNameCount(), 0);
  EXPECT_EQ(CasNamesAreReals(), 0);
}

TEST_F(TextEval, CompileRefusesATextThatDoesNotFitWithItsTerminator) {
  std::string fits = "x";
  while (fits.size() < kAppTokenBufferBytes - 1) fits += "+0";  // 3071 bytes
  ASSERT_EQ(fits.size(), kAppTokenBufferBytes - 1);
  CasErrorCode code = 99;
  std::uint8_t* compiled = AppCompileFunctionText(fits.c_str(), CountingAllocate, &code);
  EXPECT_NE(compiled, nullptr) << code;
  EXPECT_EQ(allocations, 1);
  AppHeapRelease(compiled);

  allocations = 0;
  const std::string tooLong(kAppTokenBufferBytes, 'x');
  compiled = AppCompileFunctionText(tooLong.c_str(), CountingAllocate, &code);
  EXPECT_EQ(compiled, nullptr);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(allocations, 0);
}

TEST_F(TextEval, ProtectedNamePairs) {
  EXPECT_EQ(AppProtectNamePair(nullptr, "a"), 0);
  EXPECT_EQ(CasProtectedNameCount(), 0);
  EXPECT_EQ(AppProtectNamePair("abcdefghi", nullptr), 39);
  EXPECT_EQ(CasProtectedNameCount(), 0);
  EXPECT_EQ(AppProtectNamePair("a", "abcdefghi"), 39);
  EXPECT_EQ(CasProtectedNameCount(), 0);

  EXPECT_EQ(AppProtectXY(), 0);
  EXPECT_EQ(CasProtectedNameCount(), 2);
  EXPECT_EQ(CasIsKeyProtected("x"), 1);
  EXPECT_EQ(CasIsKeyProtected("y"), 1);
  EXPECT_EQ(AppProtectXY(), 0);  // already there: not counted twice
  EXPECT_EQ(CasProtectedNameCount(), 2);
  EXPECT_EQ(AppProtectNamePair("t", nullptr), 0);
  EXPECT_EQ(AppUnprotectXY(), 0);
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

TEST_F(TextEval, PrintedErrorsAreNotEvaluated) {
  const std::string prefix = SysMessageText(341);
  CalcString error((prefix + SysMessageText(349)).c_str());
  EXPECT_EQ(AppEvalCalcString(error, 0), nullptr);
  CalcString five(prefix.substr(0, 5).c_str());
  EXPECT_EQ(AppEvalCalcString(five, 0), nullptr);

  // Four characters of the prefix are an ordinary text for the engine.
  CalcString four(prefix.substr(0, 4).c_str());
  CasNode* tree = AppEvalCalcString(four, 0);
  EXPECT_NE(tree, nullptr);
  AppFreeTree(tree, AppHeapRelease);
  EXPECT_STREQ(four.Text(), prefix.substr(0, 4).c_str());

  CalcString empty("");
  EXPECT_EQ(AppEvalCalcString(empty, 0), nullptr);
}

TEST_F(TextEval, StringInPlaceTakesTheAnswerOrStaysAsItWas) {
  CalcString product("2*x");
  EXPECT_EQ(AppEvalStringInPlace(product), 1);
  EXPECT_STREQ(product.Text(), "2x");

  CalcString broken("1+");
  EXPECT_EQ(AppEvalStringInPlace(broken), 0);
  EXPECT_STREQ(broken.Text(), "1+");

  // An answer whose printed form would not fit the output: the print fails
  // and the string keeps its text.
  std::string longSum;
  while (longSum.size() < 1900) longSum += "2x+";
  longSum += "1";
  CalcString tooLong(longSum.c_str());
  EXPECT_EQ(AppEvalStringInPlace(tooLong), 0);
  EXPECT_EQ(std::string(tooLong.Text()), longSum);
  EXPECT_EQ(CasErrorDepth(), 0);
}

// A text evaluated in place is stored (a sequence's formula, a dropped
// expression): its numbers keep every digit whatever format the person
// has chosen for showing answers, and the format comes back afterwards.
TEST_F(TextEval, StringInPlaceKeepsFullPrecisionUnderFixAndSci) {
  struct Format {
    int form;
    int digits;
  };
  // The texts as the plain (Normal 1) format prints them are the oracle.
  const char* const texts[] = {"0.123456", "0.123456+n", "12345.678912*x", "1.5E-7", "2/3"};
  std::vector<std::string> plain;
  ASSERT_EQ(SysSetSetupFlag(kSetupNumberFormat, 0), 0);
  ASSERT_EQ(SysSetSetupFlag(kSetupFormatDigits, 1), 0);
  for (const char* t : texts) {
    CalcString s(t);
    EXPECT_EQ(AppEvalStringInPlace(s), 1) << t;
    plain.push_back(s.Text());
  }
  EXPECT_EQ(plain[0], "0.123456");
  for (const Format f : {Format{1, 2}, Format{2, 3}}) {
    ASSERT_EQ(SysSetSetupFlag(kSetupNumberFormat, f.form), 0);
    ASSERT_EQ(SysSetSetupFlag(kSetupFormatDigits, f.digits), 0);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      CalcString s(texts[i]);
      EXPECT_EQ(AppEvalStringInPlace(s), 1) << texts[i];
      EXPECT_EQ(std::string(s.Text()), plain[i]) << texts[i] << " form " << f.form << " digits " << f.digits;
      EXPECT_FALSE(CasRealTextStandard()) << texts[i];
    }
    // A failing text leaves the switch as it found it too.
    CalcString broken("1+");
    EXPECT_EQ(AppEvalStringInPlace(broken), 0);
    EXPECT_FALSE(CasRealTextStandard());
  }
  SysSetSetupFlag(kSetupNumberFormat, 0);
  SysSetSetupFlag(kSetupFormatDigits, 1);
}

// The plain-number flag holds for the call only, and a switch already on
// stays on.
TEST_F(TextEval, CalcStringSetsThePlainNumberSwitchForTheCallOnly) {
  CalcString text("0.5");
  CasSetRealTextStandard(false);
  CasNode* tree = AppEvalCalcString(text, 1);
  ASSERT_NE(tree, nullptr);
  AppFreeTree(tree, AppHeapRelease);
  EXPECT_FALSE(CasRealTextStandard());
  CasSetRealTextStandard(true);
  tree = AppEvalCalcString(text, 1);
  AppFreeTree(tree, AppHeapRelease);
  EXPECT_TRUE(CasRealTextStandard());
  CasSetRealTextStandard(false);
}

}  // namespace
