// The command driver's text entries: plain command lines through the
// tokeniser, the driver and back to text, with the modes, the result kinds
// and the limits of the caller's buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/tests/command_fixture.h"

namespace {

using commandtest::Tokens;

std::string RealText(const BcdReal& x) {
  char text[kBcdTextBytes];
  BcdToText(x, text);
  return text;
}

struct TextOutcome {
  int result = -1;
  int error = 0;
  std::string text;  // the number (re im) or the printed expression
};

class CommandTextTest : public commandtest::CommandTest {
 protected:
  // The printed form of a stored result, as the applications show it.
  std::string PrintStored(const std::uint8_t* data, std::uint32_t size) {
    std::string printed;
    char text[kCasOutputBufferBytes] = {};
    const CasErrorCode code = Raised([&] {
      CasNode* tree = CasReadStoredExpr(data, size);
      CasPrintResult(&tree, text, 1);
      CasFreeTree(tree);
    });
    if (code != kCasOk) return "<print failed " + std::to_string(code) + ">";
    return text;
  }

  TextOutcome Run(const std::string& plain, char approximate = 0, std::uint16_t capacity = 3072) {
    const std::string tokens = Tokens(plain);
    TextOutcome out;
    BcdComplex number{};
    std::vector<std::uint8_t> buffer(capacity + 16, 0xCD);
    CasResetCommandState();
    out.result = CasRunCommandText(tokens.data(), static_cast<int>(tokens.size()), &number, buffer.data(),
                                   &out.error, approximate, capacity);
    for (std::size_t i = capacity; i < buffer.size(); ++i)
      EXPECT_EQ(buffer[i], 0xCD) << "written past the capacity at " << i;
    if (out.result == kCasCommandNumber) out.text = RealText(number.re) + " " + RealText(number.im);
    if (out.result == kCasCommandExpression) out.text = PrintStored(buffer.data(), capacity);
    return out;
  }
};

struct Row {
  const char* line;
  int result;
  int error;
  const char* text;  // printed result; null: not compared
};

TEST_F(CommandTextTest, ExactResultsComeBackAsStoredExpressions) {
  const Row rows[] = {
      {"2^10", kCasCommandExpression, 0, "1024"},
      {"1/3+1/6", kCasCommandExpression, 0, "1/2"},
      {"6/4", kCasCommandExpression, 0, "3/2"},
      {"2^100", kCasCommandExpression, 0, "1267650600228229401496703205376"},
      {"0.5", kCasCommandExpression, 0, "1/2"},  // decimal input runs exactly
      {"{1,2,3}", kCasCommandExpression, 0, "{1,2,3}"},
      {"1/0", kCasCommandExpression, 0, "Undefined"},
      {"x+apply(1+2)", kCasCommandExpression, 0, "x+3"},
      {"apply(apply(2*3)+1)", kCasCommandExpression, 0, "7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const TextOutcome out = Run(row.line);
    EXPECT_EQ(out.result, row.result);
    EXPECT_EQ(out.error, row.error);
    EXPECT_EQ(out.text, row.text);
  }
}

TEST_F(CommandTextTest, FailuresGiveTheirCodeAndLeaveACleanPool) {
  const Row rows[] = {
      {"2+", kCasCommandError, kCasErrSyntax, nullptr},
      {"(", kCasCommandError, kCasErrSyntax, nullptr},
      {"2**3", kCasCommandError, kCasErrSyntax, nullptr},
      {"\xEE\x50(-4)", kCasCommandError, kCasErrNonReal, nullptr},  // non-real in Real mode
      {"(-1)^(1/2)", kCasCommandError, kCasErrNonReal, nullptr},
      {"{{1,2},3}", kCasCommandError, kCasErrArgumentType, nullptr},  // nested list element
      {"{1,{2}}", kCasCommandError, kCasErrArgumentType, nullptr},
      {"apply()", kCasCommandError, kCasErrArgumentCount, nullptr},
      {"2*LU(m,l,u)", kCasCommandError, kCasErrSyntax, nullptr},  // LU below the top
      {"QR(m,q,r)+1", kCasCommandError, kCasErrSyntax, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    CasProtectKey("q");
    const TextOutcome out = Run(row.line);
    EXPECT_EQ(out.result, row.result);
    EXPECT_EQ(out.error, row.error);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
    EXPECT_EQ(CasProtectedNameCount(), 0);
    EXPECT_EQ(CasErrorDepth(), 0);
  }
}

TEST_F(CommandTextTest, NoNameStaysProtectedAfterACommand) {
  CasProtectKey("q");
  EXPECT_EQ(Run("1+1").text, "2");
  EXPECT_EQ(CasProtectedNameCount(), 0);
  std::vector<std::uint8_t> buffer(kCasCommandStoredBytes, 0);
  CasProtectKey("q");
  EXPECT_EQ(CasRunCommandToStored(Tokens("1+1").c_str(), buffer.data()), kCasOk);
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

// An apply leaves its result in display form, during which names are not
// looked up; the next command must look them up again.
TEST_F(CommandTextTest, DisplayDoneOfOneCommandDoesNotCarryIntoTheNext) {
  std::vector<std::uint8_t> five(kCasCommandStoredBytes, 0);
  ASSERT_EQ(CasRunCommandToStored(Tokens("5").c_str(), five.data()), kCasOk);
  ASSERT_EQ(CasStoreExprVariable(five.data(), "v", CasReadStoredExprSize(five.data())), kCasOk);
  EXPECT_EQ(Run("v+1").text, "6");
  EXPECT_EQ(Run("w+apply(1+1)").text, "w+2");
  EXPECT_EQ(CasDisplayDone(), 1);
  EXPECT_EQ(Run("v+1").text, "6");
}

TEST_F(CommandTextTest, ComplexModeLetsNonRealResultsThrough) {
  CasSetComplexMode(2);
  const TextOutcome out = Run("(-1)^(1/2)");
  EXPECT_EQ(out.result, kCasCommandExpression);
  EXPECT_EQ(out.error, 0);
}

// LU alone passes the check that 2*LU(m) fails: it then reaches its
// handler (not built yet, so it names itself).
TEST_F(CommandTextTest, DecompositionAtTheTopPassesTheNestingCheck) {
  const TextOutcome out = Run("LU(m,l,u)");
  ASSERT_EQ(out.result, kCasCommandError);
  EXPECT_NE(out.error, kCasErrSyntax);
}

TEST_F(CommandTextTest, ApproximateCallerGetsNumbers) {
  TextOutcome out = Run("1/3", 1);
  EXPECT_EQ(out.result, kCasCommandNumber);
  EXPECT_EQ(out.text, "3.33333333333300E-1 0");
  out = Run("2^10", 1);
  EXPECT_EQ(out.result, kCasCommandNumber);
  EXPECT_EQ(out.text, "1.02400000000000E3 0");
  // The same command unforced stays exact.
  out = Run("1/3");
  EXPECT_EQ(out.result, kCasCommandExpression);
  EXPECT_EQ(out.text, "1/3");
}

// Which way a command runs is decided before its handler is called; after
// the run the flag stays only for a top-level approx or in Decimal mode (an
// approx inside a Standard-mode line has done its work by then).
TEST_F(CommandTextTest, ApproxAndToFracDecideTheDecimalFlag) {
  struct Case {
    const char* line;
    int decimalMode;
    int decimalCommand;
    int toFrac;
  } cases[] = {
      {"approx(1/3)", 0, 1, 0},
      {"toFrac(0.5)", 1, 0, 1},  // exact even in Decimal mode
      {"2+approx(1/3)", 0, 0, 0},
      {"2+approx(1/3)", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CasSetDecimalMode(c.decimalMode);
    CasSetDecimalCommand(1 - c.decimalCommand);
    Run(c.line);
    EXPECT_EQ(CasDecimalCommand(), c.decimalCommand);
    EXPECT_EQ(CasToFracCommand(), c.toFrac);
  }
}

TEST_F(CommandTextTest, AnswerOfTheLastCommandIsUsed) {
  EXPECT_EQ(Run("ans+1").text, "1");  // no answer yet: 0
  ASSERT_EQ(CasStoreAnswerText("5"), 0);
  EXPECT_EQ(Run("ans+1").text, "6");
  EXPECT_EQ(Run("apply(ans*2)").text, "10");
}

TEST_F(CommandTextTest, AssistantModeKeepsTheShapeAsWritten) {
  CasEnableAssistMode();
  CasSetAssistMode(1);
  EXPECT_EQ(Run("1+2").text, "1+2");
  EXPECT_EQ(Run("6/4").text, "6/4");
  CasSetAssistMode(0);
  CasDisableAssistMode();
  EXPECT_EQ(Run("1+2").text, "3");
}

TEST_F(CommandTextTest, RefusedTextsAndBuffers) {
  BcdComplex number{};
  std::uint8_t buffer[64] = {};
  int error = -1;
  EXPECT_EQ(CasRunCommandText("1", 0, &number, buffer, &error, 0, sizeof buffer), kCasCommandError);
  EXPECT_EQ(error, kCasErrMemory);
  EXPECT_EQ(CasRunCommandText(nullptr, 1, &number, buffer, &error, 0, sizeof buffer), kCasCommandError);
  EXPECT_EQ(error, kCasErrMemory);
  EXPECT_EQ(CasRunCommandText("1", 1, &number, nullptr, &error, 0, sizeof buffer), kCasCommandError);
  EXPECT_EQ(CasRunCommandText("1", 1, &number, buffer, nullptr, 0, sizeof buffer), kCasCommandError);
  EXPECT_EQ(CasRunCommandToStored(nullptr, buffer), kCasErrMemory);
  EXPECT_EQ(CasRunCommandToStored("1", nullptr), kCasErrMemory);
}

// The scratch area is the 3072-byte output buffer: the text and its
// terminator must fit, and one byte more is refused, not written past it.
TEST_F(CommandTextTest, CommandTextLongerThanTheScratchAreaIsRefused) {
  std::string fits = "1";
  while (fits.size() < kCasOutputBufferBytes - 1) fits += "+1";
  fits.resize(kCasOutputBufferBytes - 1);
  if (fits.back() == '+') fits.back() = '1';
  std::vector<std::uint8_t> buffer(kCasCommandStoredBytes, 0);
  BcdComplex number{};
  int error = -1;
  EXPECT_EQ(CasRunCommandText(fits.data(), static_cast<int>(fits.size()), &number, buffer.data(), &error, 0, 3072),
            kCasCommandExpression)
      << error;
  EXPECT_EQ(PrintStored(buffer.data(), 3072), "1536");

  const std::string tooLong = fits + "1";
  EXPECT_EQ(CasRunCommandText(tooLong.data(), static_cast<int>(tooLong.size()), &number, buffer.data(), &error, 0,
                              3072),
            kCasCommandError);
  EXPECT_EQ(error, kCasErrMemory);
  EXPECT_EQ(CasRunCommandToStored(tooLong.c_str(), buffer.data()), kCasErrMemory);
  EXPECT_EQ(CasRunCommandToStored(fits.c_str(), buffer.data()), kCasOk);
}

// A list of 400 integers is stored in more than 3072 bytes.
std::string LongList() {
  std::string text = "{";
  for (int k = 1000; k < 1400; ++k) text += (k == 1000 ? "" : ",") + std::to_string(k);
  return text + "}";
}

TEST_F(CommandTextTest, ResultLargerThanTheCallersBufferIsRefused) {
  // 2^100 needs more than 16 bytes: the caller's 16 are all there is.
  TextOutcome out = Run("2^100", 0, 16);
  EXPECT_EQ(out.result, kCasCommandError);
  EXPECT_EQ(out.error, kCasErrMemory);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);

  const std::string list = LongList();
  out = Run(list, 0, 3072);
  EXPECT_EQ(out.result, kCasCommandError);
  EXPECT_EQ(out.error, kCasErrMemory);
  // A caller with room for it gets it.
  out = Run(list, 0, 8192);
  EXPECT_EQ(out.result, kCasCommandExpression);
  EXPECT_EQ(out.text.substr(0, 15), "{1000,1001,1002");
}

TEST_F(CommandTextTest, StoredEntryRefusesResultsAboveItsBuffer) {
  std::vector<std::uint8_t> buffer(kCasCommandStoredBytes + 16, 0xCD);
  EXPECT_EQ(CasRunCommandToStored(Tokens(LongList()).c_str(), buffer.data()), kCasErrMemory);
  for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCD) << i;
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);

  ASSERT_EQ(CasRunCommandToStored(Tokens("2^10").c_str(), buffer.data()), kCasOk);
  EXPECT_EQ(PrintStored(buffer.data(), kCasCommandStoredBytes), "1024");
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

TEST_F(CommandTextTest, StoredEntryReportsParseErrors) {
  std::vector<std::uint8_t> buffer(kCasCommandStoredBytes, 0);
  EXPECT_EQ(CasRunCommandToStored(Tokens("2+").c_str(), buffer.data()), kCasErrSyntax);
  EXPECT_EQ(CasRunCommandToStored(Tokens("{1,{2}}").c_str(), buffer.data()), kCasOk);  // only the number entry refuses
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(CommandTextTest, BreakDuringEvaluationGivesCode1AndACleanPool) {
  int polls = 0;
  int breakAt = 0;
  engine.breakPoll = [&] { return ++polls == breakAt; };
  // Find how many polls a whole command takes, then break at each of them.
  const std::string tokens = Tokens("2^100+1/3");
  BcdComplex number{};
  std::vector<std::uint8_t> buffer(kCasCommandStoredBytes, 0);
  int error = 0;
  ASSERT_EQ(CasRunCommandText(tokens.data(), static_cast<int>(tokens.size()), &number, buffer.data(), &error, 0,
                              kCasCommandStoredBytes),
            kCasCommandExpression);
  const int total = polls;
  ASSERT_GT(total, 2);
  for (breakAt = 1; breakAt <= total; ++breakAt) {
    SCOPED_TRACE(breakAt);
    polls = 0;
    const TextOutcome out = Run("2^100+1/3");
    EXPECT_EQ(out.result, kCasCommandError);
    EXPECT_EQ(out.error, kCasErrBreak);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
    EXPECT_EQ(CasErrorDepth(), 0);
  }
  // A break that ended a command is not reported again by the next one.
  breakAt = 0;
  EXPECT_EQ(Run("1+1").text, "2");
}

TEST_F(CommandTextTest, EvaluationTooDeepForTheStackGives157) {
  std::string text = "1";
  for (int k = 0; k < 100; ++k) text = "2*(" + text + "+x)";
  engine.stackBudgetBytes = 4 * 1024;
  const TextOutcome out = Run(text);
  EXPECT_EQ(out.result, kCasCommandError);
  EXPECT_EQ(out.error, kCasErrStack);
  engine.stackBudgetBytes = kCasStackBudgetBytes;
  EXPECT_EQ(Run("1+1").text, "2");
}

}  // namespace
