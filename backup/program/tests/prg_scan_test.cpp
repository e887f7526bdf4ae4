// Where statements and arguments end in token text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/program/prg_scan.h"
#include "backup/program/prg_status_error.h"

namespace {

struct ArgumentCase {
  std::string text;
  int offset;
  int kind;
};

// Only a comma outside brackets, braces and quotes ends an argument: in f(a,b),c the comma at 3 is
// nested, so the answer is 6.
TEST(ProgramScan, ArgumentsEndAtTopLevelCommasOutsideStrings) {
  const std::vector<ArgumentCase> cases = {
      {"a,b", 1, prg::kTermComma},
      {"f(a,b),c", 6, prg::kTermComma},
      {"{1,2},3", 5, prg::kTermComma},
      {"b[1,2],3", 6, prg::kTermComma},
      {"\"x,y\",z", 5, prg::kTermComma},
      {"\"a\\\",b\",c", 7, prg::kTermComma},  // an escaped quote stays inside
      {"abc", 3, prg::kTermEnd},
      {"ab\x01" "c", 2, prg::kTermSeparator},
      {std::string("a\xE8,b", 4), 4, prg::kTermEnd},  // a lead byte takes the comma with it
  };
  for (const ArgumentCase& c : cases) {
    // No expected offset is negative, so a call that leaves offset unwritten fails the comparison.
    int offset = -1;
    EXPECT_EQ(prg::ArgumentEnd(c.text.c_str(), &offset), c.kind) << c.text;
    EXPECT_EQ(offset, c.offset) << c.text;
  }
}

TEST(ProgramScan, ScanModesStopAtArrowsAndBlockCodes) {
  // The literal is split because a hex escape takes as many digits as follow: \x09a would be one
  // escape. The arrow is the three bytes 02 E0 09 at offset 3, which plain mode passes over.
  const char text[] = "1+2\x02\xE0\x09" "a";
  int length = 0;
  EXPECT_EQ(prg::ScanToTerminator(text, prg::kScanPlain, &length), prg::kTermEnd);
  EXPECT_EQ(prg::ScanToTerminator(text, prg::kScanArrow, &length), prg::kTermArrow);
  EXPECT_EQ(length, 3);
  const char block[] = "x>1\xE8\x03\0\0\0\x10";
  EXPECT_EQ(prg::ScanToTerminator(block, prg::kScanArrow, &length), prg::kTermEnd);
  EXPECT_EQ(prg::ScanToTerminator(block, prg::kScanBlock, &length), prg::kTermBlockCode);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(prg::TerminatorLength("\x01\x0D"), 2);
  // An empty text still has a terminator, its closing zero byte, so the length is 1 and not 0.
  EXPECT_EQ(prg::TerminatorLength(""), 1);
  EXPECT_EQ(prg::TerminatorLength("\x02\xE0\x09"), 3);
}

TEST(ProgramScan, StoreStatusesMapToProgramErrors) {
  const std::vector<std::pair<int, int>> cases = {
      {0, 0},    {'0', 65}, {'2', 47}, {'4', 47}, {'5', 47}, {'G', 47}, {'I', 47}, {'3', 32}, {'`', 32},
      {'?', 35}, {'F', 35}, {'O', 35}, {'@', 111}, {'A', 38}, {'C', 91}, {'D', 104}, {'E', 59}, {'H', 67},
      {'b', 8},  {'c', 16}, {'p', 6},  {'P', 4},  {'Z', 4},
  };
  // status is held as an int, so a failure prints the character's number.
  for (const auto& [status, error] : cases) EXPECT_EQ(PrgMcsStatusToError(status), error) << status;
}

}  // namespace
