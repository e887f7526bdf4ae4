// Command text and stored expressions through the service entry points:
// numbers, expression results, text forms, and the refusals of bad input.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using servicetest::Bytes;

class ServiceTextTest : public servicetest::ServiceTest {};

// The result is what CasEvalText returns: 0 for a number, 1 for a stored expression left in the
// slot, 3 for an error whose code is in error. Rows with result 3 leave value empty.
struct EvalTextCase {
  const char* text;
  char approximate;
  int result;
  CasErrorCode error;
  const char* value;  // result 0: the real part; result 1: the printed expression
};

TEST_F(ServiceTextTest, EvalTextResultsByKind) {
  // An exact fraction is an expression, so 1/3+1/6 gives result 1 and prints as 1/2, while the
  // integer 1024 and the approximated 1/4 are numbers. The truth values come back as numbers too.
  // In the row with E4 04 those bytes act as the exponent mark: 1.5 times 10 to the -3 is 0.0015.
  const EvalTextCase cases[] = {
      {"2^10", 0, 0, 0, "1024"},
      {"6*7", 1, 0, 0, "42"},
      {"1/3+1/6", 0, 1, 0, "1/2"},
      {"1/4", 1, 0, 0, "0.25"},
      {"x+1", 0, 1, 0, "x+1"},
      {"{1,2}", 0, 1, 0, "{1,2}"},
      {"TRUE", 0, 0, 0, "true"},
      {"FALSE", 0, 0, 0, "false"},
      {"\"ab\"", 0, 1, 0, "\"ab\""},
      {"1.5\xE4\x04-3", 0, 0, 0, "0.0015"},
      {"2+", 0, 3, 2, ""},
      {")", 0, 3, 2, ""},
  };
  for (const EvalTextCase& c : cases) {
    SCOPED_TRACE(c.text);
    BcdComplex number{};
    std::uint8_t* slot = nullptr;
    // Starts at -1 so that a success has to write the 0 itself.
    int error = -1;
    const int result = CasEvalText(c.text, &number, &slot, &error, c.approximate);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(error, c.error);
    if (result == 0) {
      EXPECT_TRUE(Matches(number.re, c.value)) << Describe(number.re);
      EXPECT_EQ(slot, nullptr);
    }
    if (result == 1) {
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ(Printed(slot), c.value);
    }
    if (result == 3) {
      EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "the pool is reset after an error";
    }
    // Comes after the checks, so the byte count above shows what CasEvalText left behind and not
    // the effect of this reset.
    CasAppResetPool();
  }
}

TEST_F(ServiceTextTest, EvalTextModesAndShapes) {
  BcdComplex number{};
  std::uint8_t* slot = nullptr;
  int error = 0;
  EXPECT_EQ(CasEvalText("(-1)^(1/2)", &number, &slot, &error, 0), 0) << "complex mode allows it";
  EXPECT_TRUE(Matches(number.re, "0") && Matches(number.im, "1")) << numtest::Text(number);
  // SetUp chose mode 2, where the root of -1 is 0 + 1i. In mode 1 the same text is refused with
  // 17.
  CasSetComplexMode(1);
  EXPECT_EQ(CasEvalText("(-1)^(1/2)", &number, &slot, &error, 0), 3);
  EXPECT_EQ(error, 17);
  EXPECT_EQ(CasEvalText("{1,{2}}", &number, &slot, &error, 0), 3);
  EXPECT_EQ(error, 43);
}

TEST_F(ServiceTextTest, EvalTextRefusesNullAndOverlongText) {
  BcdComplex number{};
  // Any address that is not null will do, as it is never read through; the null check below then
  // proves that the refusal cleared the slot.
  std::uint8_t* slot = reinterpret_cast<std::uint8_t*>(&number);
  int error = 0;
  EXPECT_EQ(CasEvalText(nullptr, &number, &slot, &error, 0), 3);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(slot, nullptr);

  // The scratch area holds 3072 bytes with the terminator.
  std::string longest = "1";
  while (longest.size() < kCasOutputBufferBytes - 1) longest += "+0";
  // The text begins with one character and grows by two, so its length is odd throughout and meets
  // 3071 exactly, after 1535 additions of "+0".
  ASSERT_EQ(longest.size(), kCasOutputBufferBytes - 1);
  std::string tooLong(kCasOutputBufferBytes, '1');
  EXPECT_EQ(CasEvalText(tooLong.c_str(), &number, &slot, &error, 0), 3);
  EXPECT_EQ(error, 4);
  // The longest text that fits is tried after the refusal, so this also shows that the engine is
  // still usable.
  EXPECT_EQ(CasEvalText(longest.c_str(), &number, &slot, &error, 0), 0) << "error " << error;
  EXPECT_TRUE(Matches(number.re, "1")) << Describe(number.re);
}

// Both settings are tried, since code that always left 0, or always left 1, would pass one of
// them. The slot may be null when the result is a number.
TEST_F(ServiceTextTest, EvalTextLeavesDecimalCommandAsFound) {
  BcdComplex number{};
  int error = 0;
  CasSetDecimalCommand(0);
  CasEvalText("1+1", &number, nullptr, &error, 0);
  EXPECT_EQ(CasDecimalCommand(), 0);
  CasSetDecimalCommand(1);
  CasEvalText("1+1", &number, nullptr, &error, 0);
  EXPECT_EQ(CasDecimalCommand(), 1);
}

TEST_F(ServiceTextTest, BreakDuringEvalTextGivesCodeOneAndCleanPool) {
  // Answers true from the first poll on. It is not put back, because each test gets a fresh
  // engine.
  engine_.breakPoll = [] { return true; };
  BcdComplex number{};
  std::uint8_t* slot = nullptr;
  int error = 0;
  EXPECT_EQ(CasEvalText("2^10+x", &number, &slot, &error, 0), 3);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(ServiceTextTest, EvalTextUnderOuterFrameRaisesAgain) {
  BcdComplex number{};
  int error = 0;
  // Without an outer frame "2+" returns 3 and reports code 2 through error. Under RunGuarded the
  // same code 2 is raised to the outer frame instead.
  const CasErrorCode raised = cas::RunGuarded([&] { CasEvalText("2+", &number, nullptr, &error, 0); });
  EXPECT_EQ(raised, 2);
}

struct VarTypeCase {
  const char* tree;
  int type;
};

// Only a complex number whose two parts are both reals has type 2; one integer part makes it an
// expression, 18, as the plain integer 7 is.
TEST_F(ServiceTextTest, StoredExprVarTypeFromTopRecord) {
  const VarTypeCase cases[] = {
      {"r2.5", 1},         {"(c r1 r2)", 2},        {"(c 1 r2)", 18}, {"\"abc\"", 5},
      {"(list 1 2)", 10},  {"(mat (row 1 2))", 12}, {"(+ x 1)", 18},  {"7", 18},
  };
  for (const VarTypeCase& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(CasStoredExprVarType(Stored(c.tree).data()), c.type);
  }
  EXPECT_EQ(CasStoredExprVarType(nullptr), 0);
  // The size word counts itself, so a size of 2 leaves no top record to take a type from.
  const std::uint8_t shortRecord[4] = {2, 0, 0, 0};
  EXPECT_EQ(CasStoredExprVarType(shortRecord), 0);
}

TEST_F(ServiceTextTest, StoredExprToTextPrintsAndRefusesEmptyOrMalformed) {
  EXPECT_EQ(Printed(Command("x+1", false).data()), "x+1");
  EXPECT_EQ(Printed(Command("a-b").data()), "a-b");
  // No fixed text is demanded here, only that two separate evaluations print alike.
  EXPECT_EQ(Printed(Command("x^2/3").data()), Printed(Command("x^2/3").data()));
  const std::uint8_t empty[4] = {2, 0, 0, 0};
  EXPECT_EQ(CasStoredExprToText(empty), nullptr);
  Bytes broken = Stored("(+ x 1)");
  // Byte 3 is the low byte of the operand count, after the two size bytes and the opcode.
  broken[3] = 9;  // the sum claims more operands than follow
  EXPECT_EQ(CasStoredExprToText(broken.data()), nullptr);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  EXPECT_EQ(CasStoredExprToText(nullptr), nullptr);
}

TEST_F(ServiceTextTest, StringsInAndOutOfStoredExpressions) {
  struct Case {
    const char* text;
    // Quotes are put around the text but one inside it is neither doubled nor escaped, as the
    // third case shows.
    const char* quoted;
  } cases[] = {{"abc", "\"abc\""}, {"", "\"\""}, {"a\"b", "\"a\"b\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::uint8_t* stored = CasStringToStoredExpr(c.text);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(CasStoredExprVarType(stored), 5);
    const char* quoted = CasStoredStringText(stored, 0);
    ASSERT_NE(quoted, nullptr);
    // Compared before the next call, so the test does not require the first text to outlive the
    // second request.
    EXPECT_STREQ(quoted, c.quoted);
    const char* bare = CasStoredStringText(stored, 1);
    ASSERT_NE(bare, nullptr);
    EXPECT_STREQ(bare, c.text);
  }
  EXPECT_EQ(CasStoredStringText(Stored("(+ x 1)").data(), 0), nullptr);
  EXPECT_EQ(CasStringToStoredExpr(nullptr), nullptr);
  EXPECT_EQ(CasStoredStringText(nullptr, 0), nullptr);
}

// The last argument picks the direction: 0 reads the stored number into value, 1 stores value as a
// complex number, 2 stores it as a real.
TEST_F(ServiceTextTest, ConvertStoredNumberBothWays) {
  std::uint8_t* slot = nullptr;
  BcdComplex value{};

  Bytes half = Command("3/2");
  slot = half.data();
  ASSERT_EQ(CasConvertStoredNumber(&slot, &value, 0), 0);
  EXPECT_TRUE(Matches(value.re, "1.5")) << Describe(value.re);
  EXPECT_TRUE(Matches(value.im, "0")) << Describe(value.im);

  value = numtest::C("1.5", "-2");
  ASSERT_EQ(CasConvertStoredNumber(&slot, &value, 1), 0);
  EXPECT_EQ(CasStoredExprVarType(slot), 2);
  BcdComplex back{};
  ASSERT_EQ(CasConvertStoredNumber(&slot, &back, 0), 0);
  EXPECT_TRUE(Matches(back.re, "1.5") && Matches(back.im, "-2")) << numtest::Text(back);

  // The imaginary part of value is still -2, yet the stored type is 1: direction 2 yields a real
  // whatever that part holds.
  ASSERT_EQ(CasConvertStoredNumber(&slot, &value, 2), 0);
  EXPECT_EQ(CasStoredExprVarType(slot), 1);

  // An error value in either part stops the conversion. The code returned need not be the number
  // in the value: err16 gives 16, but err31 gives 33.
  value = numtest::C("err16", "0");
  EXPECT_EQ(CasConvertStoredNumber(&slot, &value, 1), 16);
  value = numtest::C("1", "err31");
  EXPECT_EQ(CasConvertStoredNumber(&slot, &value, 1), 33);

  Bytes symbolic = Command("x+1");
  slot = symbolic.data();
  EXPECT_EQ(CasConvertStoredNumber(&slot, &value, 0), 65);

  // Left unevaluated, because evaluating a nested list raises 43 by itself and Command would fail
  // before the conversion is reached.
  Bytes nested = Command("{1,{2}}", false);
  slot = nested.data();
  EXPECT_EQ(CasConvertStoredNumber(&slot, &value, 0), 43);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);

  EXPECT_EQ(CasConvertStoredNumber(nullptr, &value, 0), 4);
}

}  // namespace
