// Statements the tokeniser never hands over but restored items may hold:
// the runner answers them soundly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/core/core_startup.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_statement.h"
#include "backup/program/prg_value.h"

namespace {

class RawStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SysStartCore(0), 0);
    ASSERT_EQ(PrgStartProgramCore(), 1);
  }
  void TearDown() override { SysStopCore(); }

  // Runs one raw statement and gives back only its error number; the answer, the context and the
  // end flag are thrown away. The context is new for each call, so no statement sees what an
  // earlier one left in it.
  int Run(const std::string& tokens, int mode) {
    std::vector<std::uint8_t> answer(kPrgAnswerBytes, 0);
    PrgContext context{};
    // cursor points into text, so text has to live until the call returns.
    const std::string text = tokens + std::string(1, '\0');
    const char* cursor = text.c_str();
    bool end = false;
    return PrgExecuteStatement(&cursor, answer.data(), kPrgAnswerBytes, &context, mode, &end);
  }
};

TEST_F(RawStatements, ArgumentCountsTheTokeniserChecksAreCheckedAgain) {
  // Too few arguments give 2 and too many give 8. The space after \x0B ends the hex escape, which
  // would otherwise take the digit 1 as well.
  EXPECT_EQ(Run("\xE9\x0B 1,2", kModeProgram), 2) << "Locate with two arguments";
  EXPECT_EQ(Run("\xE9\x0B 1,2,3,4", kModeProgram), 8) << "Locate with four";
  EXPECT_EQ(Run("\xE8\xF5 1,2", kModeCommandLine), 8) << "RandSeed with two";
}

TEST_F(RawStatements, CodesWithoutACommandAreRefusedNotCalled) {
  EXPECT_EQ(Run("\xE9\x21", kModeProgram), 2);
  EXPECT_EQ(Run("\xE8\x10", kModeProgram), 2) << "a source-form block word";
  EXPECT_EQ(Run("\xE8\x04\x00\x00\x00\x10", kModeProgram), 104) << "a jump outside any running body";
}

TEST_F(RawStatements, ModesAllowTheirCommands) {
  EXPECT_EQ(Run("\xE8\xEB x", kModeCommandLine), 41) << "Local on the command line";
  EXPECT_EQ(Run("\xE9\x0F 1", kModeFunction), 42) << "Print in a function";
  EXPECT_EQ(Run("\xE0\xB6(a,b,c)", kModeFunction), 42) << "LU in a function";
  EXPECT_EQ(Run("", kModeCommandLine), 2) << "an empty command line";
  EXPECT_EQ(Run("'a comment", kModeProgram), 106);
}

}  // namespace
