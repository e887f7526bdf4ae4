// A text's abs, signum, max and min replaced by their branches at a point.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backup/apps/graph/analysis/graph_branch_text.h"

namespace {

// Signs from a table of the compared texts; any other text is not plain.
// Records each text asked about with the parts it came with.
struct TableSigns {
  std::map<std::string, int> signs;
  std::vector<std::string> asked;
  GraphBranchSign Sign() {
    return [this](const std::string& u, const std::vector<std::string>& parts) {
      std::string entry = u + " [";
      for (const std::string& part : parts) entry += part + ";";
      asked.push_back(entry + "]");
      const auto it = signs.find(u);
      return it == signs.end() ? 0 : it->second;
    };
  }
};

TEST(BranchText, EachCallBecomesTheBranchItsSignPicks) {
  struct Row {
    const char* in;
    std::map<std::string, int> signs;
    const char* out;
  } rows[] = {
      {"abs(x-1)+10^8", {{"x-1", 1}}, "(x-1)+10^8"},
      {"abs(x-1)+10^8", {{"x-1", -1}}, "(0-(x-1))+10^8"},
      {"signum(sin(x))*sin(x)", {{"sin(x)", -1}}, "(0-1)*sin(x)"},
      {"signum(sin(x))*sin(x)", {{"sin(x)", 1}}, "(1)*sin(x)"},
      {"max(sin(x),cos(x))+3", {{"(sin(x))-(cos(x))", -1}}, "(cos(x))+3"},
      {"max(sin(x),cos(x))+3", {{"(sin(x))-(cos(x))", 1}}, "(sin(x))+3"},
      {"min(sin(x),0.5)", {{"(sin(x))-(0.5)", 1}}, "(0.5)"},
      {"min(sin(x),0.5)", {{"(sin(x))-(0.5)", -1}}, "(sin(x))"},
      // Innermost first: the outer call compares the inner one's branch.
      {"abs(max(x,1)-2)", {{"(x)-(1)", 1}, {"(x)-2", -1}}, "(0-((x)-2))"},
      // Commas inside an argument's own brackets split nothing.
      {"max(max(x,2),min(x,3))", {{"(x)-(3)", -1}, {"(x)-(2)", 1}, {"((x))-((x))", 1}}, "((x))"},
      {"x^2+1", {}, "x^2+1"},
  };
  for (const Row& row : rows) {
    TableSigns table{row.signs, {}};
    const std::optional<std::string> out = GraphTakeBranches(row.in, table.Sign());
    ASSERT_TRUE(out.has_value()) << row.in;
    EXPECT_EQ(*out, row.out) << row.in;
  }
}

TEST(BranchText, NoBranchWhereASignIsNotPlainOrACallIsMalformed) {
  const char* rows[] = {
      "abs(x)^3",        // its sign is not plain at the point
      "max(x)",          // max of one argument (a list)
      "min(x,1,2)",      // three arguments
      "abs(x-1",         // the bracket never closes
      "abs(x)+abs(x-1)", // the second plain, the first not
  };
  for (const char* in : rows) {
    TableSigns table{{{"x-1", 1}}, {}};
    EXPECT_FALSE(GraphTakeBranches(in, table.Sign()).has_value()) << in;
  }
}

// max and min weigh their difference against both values; abs and
// signum against their argument.
TEST(BranchText, TheSignSeesTheComparedParts) {
  TableSigns table{{{"(sin(x))-(0.5)", 1}, {"x", 1}}, {}};
  ASSERT_TRUE(GraphTakeBranches("max(sin(x),0.5)*abs(x)", table.Sign()).has_value());
  EXPECT_EQ(table.asked, (std::vector<std::string>{"x [x;]", "(sin(x))-(0.5) [sin(x);0.5;]"}));
}

}  // namespace
