// A display text less the plain numbers added at its outermost level.

#include <gtest/gtest.h>

#include <string>

#include "backup/apps/graph/analysis/graph_varying_part.h"

namespace {

TEST(VaryingPart, DropsTheNumbersOfTheOutermostSum) {
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"sin(x)+10^10", "sin(x)"},
      {"10^10+sin(x)", "sin(x)"},
      {"(x-2/7)^2+10^10", "(x-2/7)^2"},
      {"-(x-2/7)^2+10^10+1/3", "-(x-2/7)^2"},
      {"\xEE\x01(x-2/7)^2+10^10+1/3", "\xEE\x01(x-2/7)^2"},
      {"x^3-3x+10^11", "x^3-3x"},
      {"(sin(x)+10^10)", "sin(x)"},
      {"max(sin(x),cos(x))+10^10", "max(sin(x),cos(x))"},
      // A number subtracted: the first kept term takes its sign from 0.
      {"10^8-x^2", "0-x^2"},
      {"1\xEE\x03" "10-3sin(x)+2", "0-3sin(x)"},
      {"2^-3+x", "x"},
      // Products as the display shows them (a multiplication sign).
      {"sin(x)+2\xEE\x10" "10^10", "sin(x)"},
      {"3\xEE\x10" "10^9\xEE\x10-2+cos(x)", "cos(x)"},
      {"2\xEE\x10" "x+10^10", "2\xEE\x10x"},
      // Sums inside brackets and exponents stay whole.
      {"-10^4(x-(100000+1/3))^2+10^8", "-10^4(x-(100000+1/3))^2"},
      {"(x+10^10)^2-1", "(x+10^10)^2"},
      // A number added to a list leaves each member; a condition stays.
      {"{1,2}x+3", "{1,2}x"},
      {"{sin(x),cos(x)}+2\xEE\x10" "10^10", "{sin(x),cos(x)}"},
      {"x+3|x>0", "x|x>0"},
      {"(x-2/7)^2+2\xEE\x10" "10^10|x>0 and x<1", "(x-2/7)^2|x>0 and x<1"},
  };
  for (const Row& row : rows) EXPECT_EQ(GraphVaryingPart(row.in), row.out) << row.in;
}

// Names go only where the caller finds them constant.
TEST(VaryingPart, NamesTheCallerJudgesConstant) {
  const GraphConstantTerm stored = [](const std::string& term) { return term == "a" || term == "b2"; };
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"sin(x)+a", "sin(x)"},
      {"a-cos(x)", "0-cos(x)"},
      {"a+b2+x^2+1", "x^2"},
      {"sin(x)+c", ""},
      {"{sin(x),cos(x)}+a|x>0", "{sin(x),cos(x)}|x>0"},
  };
  for (const Row& row : rows) EXPECT_EQ(GraphVaryingPart(row.in, stored), row.out) << row.in;
  EXPECT_EQ(GraphVaryingPart("sin(x)+a"), "") << "no judge: a name stays";
}

TEST(VaryingPart, NothingWhereNoNumberIsAddedOrTheTextIsNoPlainSum) {
  for (const char* in : {
           "sin(x)", "x^2-x", "(x+10^10)^2", "10^10", "1+2",
           // Names are no plain numbers, even where they hold no x.
           "sin(x)+a", "sin(x)+sin(1)", "x+\xEE\x04",
           "x^2+1=y", "sin(x)+1,2", "x+(1", "[[1,2]]+x", "x|x>0",
       })
    EXPECT_EQ(GraphVaryingPart(in), "") << in;
}

}  // namespace
