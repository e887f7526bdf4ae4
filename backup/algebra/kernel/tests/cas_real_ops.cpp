// The engine's decimal-real layer: result kinds as error codes, the raising
// operations, floor, comparisons, factorial, small powers, text and the
// constants.

#include "backup/algebra/kernel/numbers/cas_real_ops.h"

#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using bcd_test::Value;
using numtest::RealText;

using RealOps = EngineTest;

// Values are written as text, turned into BcdReal by Value and back into "r..." text by RealText,
// so the tables stay readable. Failures reach the caller in two ways: some operations write a code
// through an out parameter, others raise it, and Raised runs those and hands back the code, or
// kCasOk. A raise leaves the lambda early, so results are carried out through captured variables.
// The display checks change setup flags and the real text switch, and set them back themselves.
TEST_F(RealOps, ResultKindsBecomeEngineCodes) {
  const struct {
    const char* value;
    CasErrorCode status;  // CasRealStatusToError
    CasErrorCode raised;  // CasRealCheck
  } rows[] = {
      {"1.5", 0, 0},     {"0", 0, 0},         {"+inf", 15, 15}, {"-inf", 15, 15}, {"undef", 201, 15},
      {"err17", 17, 17}, {"err3", 15, 3},     {"true", 15, 15}, {"false", 15, 15}, {"err16", 16, 16},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    // The two functions part ways on two rows: undef has status 201 but raises 15, and err3 has
    // status 15 but raises 3. Neither can stand in for the other.
    EXPECT_EQ(CasRealStatusToError(Value(row.value)), row.status);
    EXPECT_EQ(Raised([&] { CasRealCheck(Value(row.value)); }), row.raised);
  }
}

TEST_F(RealOps, WrappersReportFailuresThroughTheOutParameter) {
  // Starts at a value that no call here is expected to give, so the check for 0 shows that success
  // writes the code as well.
  CasErrorCode error = 99;
  EXPECT_EQ(RealText(CasRealAdd(Value("1.5"), Value("2.25"), &error)), "r3.75");
  EXPECT_EQ(error, 0);
  // Only the code of a failing call is checked; its returned number is dropped.
  CasRealDiv(Value("1"), Value("0"), &error);
  EXPECT_EQ(error, kCasErrUndefined);
  CasRealSqrt(Value("-4"), &error);
  EXPECT_EQ(error, kCasErrNonReal);
  // The product would be 1E600, beyond the exponent range.
  CasRealMul(Value("1E300"), Value("1E300"), &error);
  EXPECT_EQ(error, kCasErrOverflow);
  // The pi constant is rounded, so its sine need only fall within the tolerance and not be exactly
  // 0.
  EXPECT_NE(CasRealIsTiny10(CasRealSin(CasRealPi(), &error)), 0) << "angles are in radians";
  // The arctangent of 1 is pi/4 in radians but 45 in degrees, so the difference is tiny only for
  // radians.
  const BcdReal quarterTurn = CasRealSub(CasRealAtan(Value("1"), &error), CasRealDiv(CasRealPi(), Value("4"), &error), &error);
  EXPECT_NE(CasRealIsTiny10(quarterTurn), 0) << "inverse functions answer in radians";
}

TEST_F(RealOps, FloorAndFloorToShort) {
  const struct {
    const char* value;
    const char* floor;
    const char* asShort;  // or "raise 15"
  } rows[] = {
      {"-3.5", "r-4", "-4"},         {"3.5", "r3", "3"},          {"-3", "r-3", "-3"},
      {"0", "r0", "0"},              {"-0.5", "r-1", "-1"},       {"32767.9", "r3.2767E4", "32767"},
      {"-32768.5", "r-3.2769E4", "raise 15"}, {"-32768", "r-3.2768E4", "-32768"}, {"40000", "r4E4", "raise 15"},
      {"-1234567890123.6", "r-1.234567890124E12", "raise 15"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    std::string floor, asShort;
    EXPECT_EQ(Raised([&] { floor = RealText(CasRealFloor(Value(row.value))); }), kCasOk);
    EXPECT_EQ(floor, row.floor);
    // The range check applies to the floor, not to the input: 32767.9 becomes 32767 and fits,
    // while -32768.5 becomes -32769, one below the smallest short, and raises 15.
    const CasErrorCode code = Raised([&] { asShort = std::to_string(CasRealFloorToShort(Value(row.value))); });
    EXPECT_EQ(code == kCasOk ? asShort : "raise " + std::to_string(code), row.asShort);
  }
  EXPECT_EQ(Raised([] { CasRealFloor(Value("+inf")); }), kCasErrOverflow);
  EXPECT_EQ(Raised([] { CasRealFloorToShort(Value("undef")); }), kCasErrOverflow);
}

TEST_F(RealOps, SignsComparisonsAndTolerances) {
  EXPECT_EQ(CasRealSign(Value("-2")), -1);
  EXPECT_EQ(CasRealSign(Value("0")), 0);
  EXPECT_EQ(CasRealSign(Value("+inf")), 1);
  EXPECT_EQ(CasRealSign(Value("-inf")), -1);
  EXPECT_EQ(Raised([] { CasRealSign(Value("undef")); }), kCasErrOverflow);

  // A true answer is non-zero but not 1: greater gives 4 and less gives 2, so callers must test
  // against 0.
  EXPECT_EQ(CasRealGreater(Value("2"), Value("1")), 4);
  EXPECT_EQ(CasRealLess(Value("1"), Value("2")), 2);
  EXPECT_EQ(CasRealGreater(Value("1"), Value("1")), 0);
  EXPECT_NE(CasRealGreaterOrEqual(Value("1"), Value("1")), 0);
  EXPECT_EQ(CasRealGreaterOrEqual(Value("0.5"), Value("1")), 0);
  EXPECT_EQ(CasRealEqual(Value("0.5"), CasRealHalf()), 1);
  EXPECT_EQ(CasRealIsZero(Value("0")), 1);
  // A value that cannot be compared answers 0 to every question.
  EXPECT_EQ(CasRealGreater(Value("undef"), Value("1")), 0);
  EXPECT_EQ(CasRealLess(Value("undef"), Value("1")), 0);
  // Equality does not hold between an error value and itself, so it cannot be used to detect one.
  EXPECT_EQ(CasRealEqual(Value("err16"), Value("err16")), 0);

  const struct {
    const char* value;
    // The limits are 1E-6, 1E-10, 1E-14 and 1E-18, and the sign is ignored: -5E-7 is below the
    // first limit only.
    bool tiny6, tiny10, tiny14, tiny18;
  } tiny[] = {
      {"1E-5", false, false, false, false}, {"-5E-7", true, false, false, false}, {"1E-11", true, true, false, false},
      {"1E-15", true, true, true, false},   {"-1E-19", true, true, true, true},   {"0", true, true, true, true},
  };
  for (const auto& row : tiny) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(CasRealIsTiny6(Value(row.value)) != 0, row.tiny6);
    EXPECT_EQ(CasRealIsTiny10(Value(row.value)) != 0, row.tiny10);
    EXPECT_EQ(CasRealIsTiny14(Value(row.value)) != 0, row.tiny14);
    EXPECT_EQ(CasRealIsTiny18(Value(row.value)) != 0, row.tiny18);
  }
  // Unlike the comparisons, a tolerance question about infinity raises instead of answering 0.
  EXPECT_EQ(Raised([] { CasRealIsTiny6(Value("+inf")); }), kCasErrOverflow);
}

TEST_F(RealOps, FactorialAndPowersByAByte) {
  std::string text;
  EXPECT_EQ(Raised([&] { text = RealText(CasRealFactorial(Value("10"))); }), kCasOk);
  EXPECT_EQ(text, "r3.6288E6");
  EXPECT_EQ(Raised([&] { text = RealText(CasRealFactorial(Value("1"))); }), kCasOk);
  EXPECT_EQ(text, "r1");
  // A fraction raises the internal error, while 200!, about 7.9E374, is a valid question with an
  // answer too large to hold.
  EXPECT_EQ(Raised([] { CasRealFactorial(Value("2.5")); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasRealFactorial(Value("200")); }), kCasErrOverflow);

  const struct {
    const char* x;
    int e;
    const char* expected;
  } rows[] = {{"2", 0, "r1"}, {"2", 10, "r1.024E3"}, {"-3", 3, "r-2.7E1"}, {"2", 30, "r1.073741824E9"},
              {"1.5", 1, "r1.5"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.x) + "^" + std::to_string(row.e));
    // The exponent is a byte, so the int from the table is narrowed here; rows must stay within 0
    // to 255.
    EXPECT_EQ(Raised([&] { text = RealText(CasRealPowByte(Value(row.x), static_cast<std::uint8_t>(row.e))); }),
              kCasOk);
    EXPECT_EQ(text, row.expected);
  }
  // The result would be 1E400, so overflow is raised even though the base itself is well in range.
  EXPECT_EQ(Raised([] { CasRealPowByte(Value("1E100"), 4); }), kCasErrOverflow);
}

TEST_F(RealOps, ConstantsAreMadeFresh) {
  EXPECT_EQ(RealText(CasRealZero()), "r0");
  EXPECT_EQ(RealText(CasRealOne()), "r1");
  EXPECT_EQ(RealText(CasRealTwo()), "r2");
  EXPECT_EQ(RealText(CasRealTen()), "r1E1");
  EXPECT_EQ(RealText(CasRealMinusOne()), "r-1");
  EXPECT_EQ(RealText(CasRealHalf()), "r5E-1");
  EXPECT_EQ(RealText(CasRealPi()), "r3.1415926535898");
  // Rounded to 14 digits e is 2.7182818284590, and the text drops the trailing zero, so it looks
  // one digit shorter than pi.
  EXPECT_EQ(RealText(CasRealE()), "r2.718281828459");
  EXPECT_EQ(RealText(CasRealTiny6()), "r1E-6");
  EXPECT_EQ(RealText(CasRealTiny10()), "r1E-10");
  EXPECT_EQ(RealText(CasRealTiny14()), "r1E-14");
  EXPECT_EQ(RealText(CasRealTiny18()), "r1E-18");
  EXPECT_EQ(RealText(CasRealTwoPow15()), "r3.2768E4");
  std::string bound;
  EXPECT_EQ(Raised([&] { bound = RealText(CasRealFactorBound()); }), kCasOk);
  EXPECT_EQ(bound, "r6.430370685E-1");
}

TEST_F(RealOps, TextInAndOut) {
  std::string text;
  // The hex escape ends at the minus sign. A digit placed directly after it would be read as part
  // of the escape and change the byte.
  EXPECT_EQ(Raised([&] { text = RealText(CasRealFromText("1.25\xEE\x03-3")); }), kCasOk);
  EXPECT_EQ(text, "r1.25E-3") << "the exponent character of the keyboard is read";
  // Malformed text shares its code with text that is too long; only a null pointer is reported as
  // an internal error.
  EXPECT_EQ(Raised([] { CasRealFromText("1.2.3"); }), kCasErrOverflow);
  EXPECT_EQ(Raised([] { CasRealFromText(nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasRealFromText(std::string(4000, '1').c_str()); }), kCasErrOverflow)
      << "a text too long for the work area is no number";

  ASSERT_EQ(Raised([&] {
              CasNode* one = CasNewRealLeaf(Value("1"));
              CasNode* oneAndHalf = CasNewRealLeaf(Value("1.5"));
              CasNode* integerOne = CasNewOne();
              EXPECT_EQ(CasRealShowsAsOne(one), 1);
              EXPECT_EQ(CasRealShowsAsOne(oneAndHalf), 0);
              // An exact integer 1 answers 0, since the question concerns real leaves only.
              EXPECT_EQ(CasRealShowsAsOne(integerOne), 0);
              CasFreeTree(one);
              CasFreeTree(oneAndHalf);
              CasFreeTree(integerOne);
            }),
            kCasOk);

  // Display by the setup flags: form 1 is fixed with flag 1 decimals.
  SysSetSetupFlag(kSetupNumberFormat, 1);
  SysSetSetupFlag(kSetupFormatDigits, 3);
  char* out = CasOutputBuffer();
  // The count goes back to 0 before each display whose text is checked, so every one starts from
  // an empty buffer.
  CasSetOutputCount(0);
  char* end = nullptr;
  EXPECT_EQ(Raised([&] { end = CasRealAppendDisplay(Value("2.5"), out); }), kCasOk);
  // The returned pointer marks the end of the text, so the string is cut there and needs no
  // terminator.
  EXPECT_EQ(std::string(out, end), "2.500");
  CasSetRealTextStandard(true);
  CasSetOutputCount(0);
  EXPECT_EQ(Raised([&] { end = CasRealAppendDisplay(Value("2.5"), out); }), kCasOk);
  EXPECT_EQ(std::string(out, end), "2.5") << "the standard form wins while the switch is on";
  // The standard form would hide the setup flags, so it has to be off before the unknown form 7 is
  // tried.
  CasSetRealTextStandard(false);
  SysSetSetupFlag(kSetupNumberFormat, 7);
  CasSetOutputCount(0);
  EXPECT_EQ(Raised([&] { end = CasRealAppendDisplay(Value("2.5"), out); }), kCasOk);
  EXPECT_EQ(end, out) << "an unknown form shows nothing";
  // With form 0 restored, the raise below comes from the undefined value and not from an unknown
  // form.
  SysSetSetupFlag(kSetupNumberFormat, 0);
  SysSetSetupFlag(kSetupFormatDigits, 0);
  EXPECT_EQ(Raised([&] { CasRealAppendDisplay(Value("undef"), out); }), kCasErrOverflow);
}

}  // namespace
