// Evaluating texts: the shortcut for digit literals must give exactly what
// the engine gives for the same text, and leave every other text to it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/core/core_startup.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_value.h"

namespace {

class Values : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SysStartCore(0), 0);
    ASSERT_EQ(PrgStartProgramCore(), 1);
  }
  void TearDown() override { SysStopCore(); }
};

TEST_F(Values, DigitLiteralsApproximateToTheEnginesOwnReal) {
  for (const std::string text : {"0", "1", " 5000", "100000 ", "007", "999999999", "1000000000", "12345678901",
                                 " 2 ", "-3", "1.5", "2^3"}) {
    // The checks below do not print the text, so the trace tells which one failed.
    SCOPED_TRACE(text);
    BcdComplex ours{};
    std::vector<std::uint8_t> expr(kPrgExprBytes, 0);
    int kind = 0;
    ASSERT_EQ(PrgEvaluateText(text.c_str(), static_cast<int>(text.size()), &ours, expr.data(), kPrgExprBytes, &kind, 1),
              0);
    ASSERT_EQ(kind, kValueReal);

    BcdComplex engine{};
    std::vector<std::uint8_t> buffer(kPrgAnswerBytes, 0);
    int error = 0;
    ASSERT_EQ(CasRunCommandText(text.c_str(), static_cast<int>(text.size()), &engine, buffer.data(), &error, 1,
                                kPrgAnswerBytes),
              kCasCommandNumber);
    // The bytes are compared, not the values, so two forms of the same number would count as a
    // difference. Both numbers start zeroed, so a part that neither side writes compares equal.
    EXPECT_EQ(std::memcmp(&ours.re, &engine.re, sizeof ours.re), 0);
    EXPECT_EQ(std::memcmp(&ours.im, &engine.im, sizeof ours.im), 0);
  }
}

TEST_F(Values, ExactEvaluationOfALiteralStaysWithTheEngine) {
  const std::string text = "12";
  BcdComplex number{};
  std::vector<std::uint8_t> expr(kPrgExprBytes, 0);
  int kind = 0;
  ASSERT_EQ(PrgEvaluateText(text.c_str(), 2, &number, expr.data(), kPrgExprBytes, &kind, 0), 0);
  BcdComplex engine{};
  std::vector<std::uint8_t> buffer(kPrgAnswerBytes, 0);
  int error = 0;
  const int result = CasRunCommandText(text.c_str(), 2, &engine, buffer.data(), &error, 0, kPrgAnswerBytes);
  // Only agreement is asked for: with mode 0 both must answer a real number or neither may.
  EXPECT_EQ(kind == kValueReal, result == kCasCommandNumber);
}

}  // namespace
