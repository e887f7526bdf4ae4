// Numeric Solve's items, values and solver runs against the engine, with
// roots checked against mpmath's findroot (findroot_vectors.txt, made by
// gen_findroot_vectors.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/apps/numsolve/num_solve_items.h"
#include "backup/apps/numsolve/num_solve_run.h"
#include "backup/apps/numsolve/num_solve_values.h"
#include "backup/apps/numsolve/tests/num_solve_fixture.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/variables/mcs_var_numbers.h"

namespace numsolvetest {
namespace {

// Values are compared as text, which checks the exponent and all fifteen stored digits at once; a
// comparison as doubles would hide a difference in the last digit.
class NumSolveCore : public CoreTest {
 protected:
  static std::string Ascii(const BcdReal& value) {
    char text[64] = {};
    BcdToText(value, text);
    return text;
  }
  // The value of main's real variable as plain text, or "" without one.
  static std::string Held(const char* variable) {
    char folder[16] = "main";
    char name[16] = {};
    // At most eight bytes go into a zeroed array of sixteen, so the name stays terminated even
    // when the variable has eight or more letters.
    std::strncpy(name, variable, 8);
    BcdReal value{};
    // Any failure to recall a real gives "", so a refused store and a missing variable look the
    // same to a test.
    if (McsRecallReal(folder, name, value.bytes) != 0) return "";
    return Ascii(value);
  }
  // The text takes the way of a typed value: converted by Calc, then evaluated and stored. ASSERT
  // returns from this helper only, so the calling test goes on after a failure.
  static void Store(const char* variable, const char* text) {
    ASSERT_EQ(NumSolveStoreValue(Calc(text), {NumSolveTarget::kVariable, variable}, nullptr), 0) << text;
  }
};

TEST_F(NumSolveCore, DefaultBoundsAreNineTimesTenToTheNineHundredNinetyNinth) {
  // Taking away one bound is enough to make the reading of the pair fail.
  McsDeleteItem("system", "SolveLwr");
  BcdReal lower{}, upper{};
  EXPECT_NE(NumSolveReadBounds(&lower, &upper), 0);
  ASSERT_EQ(NumSolveInitBounds(), 0);
  ASSERT_EQ(NumSolveReadBounds(&lower, &upper), 0);
  EXPECT_EQ(Ascii(upper), "9.00000000000000E999");
  EXPECT_EQ(Ascii(lower), "-9.00000000000000E999");
}

TEST_F(NumSolveCore, TheEquationIsKeptAsTextWithItsVariablesListed) {
  ASSERT_EQ(NumSolveWriteEquation(Calc("x^2=2")), 0);
  EXPECT_EQ(NumSolveReadEquation(), Calc("x^2=2"));
  std::vector<std::string> names;
  EXPECT_EQ(NumSolveListVariables(NumSolveReadEquation(), &names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"x"});
  // The list still holds x from the call before: the exact match below shows that it is replaced
  // and not appended to.
  EXPECT_EQ(NumSolveListVariables(Calc("a*x+b=c"), &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "x", "b", "c"}));  // in order of use
  EXPECT_EQ(NumSolveListVariables(Calc("2=2"), &names), 20);
  // An empty equation is no error, unlike 2=2, which has two sides but no variable and gets 20.
  EXPECT_EQ(NumSolveListVariables("", &names), 0);
  EXPECT_TRUE(names.empty());
}

TEST_F(NumSolveCore, NinetyNineVariablesAreListedAndAHundredRefused) {
  // The two counts lie on either side of the limit; for 100 only the code is checked, not what the
  // list then holds.
  for (int n : {99, 100}) {
    std::string sum;
    for (int i = 0; i < n; ++i) sum += (i == 0 ? "" : "+") + std::string("v") + std::to_string(i);
    std::vector<std::string> names;
    const int code = NumSolveListVariables(Calc(sum + "=0"), &names);
    if (n == 99) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(names.size(), 99u);
    } else {
      EXPECT_EQ(code, 74);
    }
  }
}

TEST_F(NumSolveCore, TypedValuesAreStoredOnlyAsReals) {
  struct Case {
    const char* typed;
    int complexMode;
    int code;
    const char* held;  // x afterwards ("" none)
  } cases[] = {
      {"1", 1, 0, "1.00000000000000"},
      {"1/4", 1, 0, "2.50000000000000E-1"},
      {"1+2*ⅈ", 2, 32, ""},  // a complex number
      {"y+1", 1, 32, ""},    // not a number
      {"1+", 1, 2, ""},
  };
  for (const Case& c : cases) {
    // Without this, a refused entry would leave the value of the row before in x, and the ""
    // expected for it would fail.
    McsDeleteItem("main", "x");
    SysSetSetupFlag(kSetupComplexFormat, static_cast<std::uint8_t>(c.complexMode));
    std::string shown;
    EXPECT_EQ(NumSolveStoreValue(Calc(c.typed), {NumSolveTarget::kVariable, "x"}, &shown), c.code) << c.typed;
    EXPECT_EQ(Held("x"), c.held) << c.typed;
  }
  // The last row already leaves mode 1; this keeps it so when a complex row is put at the end.
  SysSetSetupFlag(kSetupComplexFormat, 1);
}

TEST_F(NumSolveCore, RowTextsFollowTheItemType) {
  Store("x", "5");
  std::string text;
  EXPECT_EQ(NumSolveValueText("x", &text), 0);
  EXPECT_EQ(text, "5");
  // A missing variable is an empty row and not an error: code 0, and the 5 left in text by the
  // call before is cleared.
  EXPECT_EQ(NumSolveValueText("none", &text), 0);
  EXPECT_EQ(text, "");
  ASSERT_EQ(McsWriteItem("main", "k", 3, 12, nullptr), 0);
  EXPECT_EQ(NumSolveValueText("k", &text), 58);
}

TEST_F(NumSolveCore, SquareRootOfTwoIsShownInNineCharactersAndStoredInFull) {
  ASSERT_EQ(NumSolveInitBounds(), 0);
  Store("x", "1");
  const NumSolveOutcome out = NumSolveRun(Calc("x^2=2"), "x");
  ASSERT_EQ(out.code, 0);
  // The nine characters count the point, and the digits are cut, not rounded: 1.41421356 rounded
  // to seven decimals would end in 6.
  EXPECT_EQ(out.resultLine, "x=1.4142135");
  EXPECT_EQ(out.differenceLine, "Left-Right=0");
  EXPECT_EQ(out.storeError, 0);
  // The root is 1.414213562373095, so the stored value agrees in its first thirteen digits.
  EXPECT_EQ(Held("x"), "1.41421356237300");
}

TEST_F(NumSolveCore, AVariableWithoutValueStartsFromZeroAndMissingBoundsAreMadeAgain) {
  // With one bound gone the pair cannot be read; that it can be read after the run shows that the
  // run made it again.
  McsDeleteItem("system", "SolveUpr");
  const NumSolveOutcome out = NumSolveRun(Calc("x-3=0"), "x");
  ASSERT_EQ(out.code, 0);
  EXPECT_EQ(Held("x"), "3.00000000000000");
  BcdReal lower{}, upper{};
  EXPECT_EQ(NumSolveReadBounds(&lower, &upper), 0);
}

TEST_F(NumSolveCore, NoRootInsideTheBoundsGivesCode27AndALockedVariable47) {
  // The bounds 5 to 10 hold the start value 7 but not the root 3, so the search itself must fail.
  ASSERT_EQ(NumSolveStoreValue(Calc("5"), {NumSolveTarget::kLower, ""}, nullptr), 0);
  ASSERT_EQ(NumSolveStoreValue(Calc("10"), {NumSolveTarget::kUpper, ""}, nullptr), 0);
  Store("x", "7");
  EXPECT_EQ(NumSolveRun(Calc("x-3=0"), "x").code, 27);
  ASSERT_EQ(McsLockItem("main", "x"), 0);
  // Equation, bounds and value are those of the run before, so the lock alone turns 27 into 47: it
  // is reported ahead of the missing root.
  EXPECT_EQ(NumSolveRun(Calc("x-3=0"), "x").code, 47);
}

TEST_F(NumSolveCore, RootsAgreeWithFindrootToTwelveDigits) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/numsolve/tests/findroot_vectors.txt");
  ASSERT_TRUE(in) << "findroot_vectors.txt";
  SysSetSetupFlag(kSetupAngleUnit, 1);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts;
    std::stringstream fields(line);
    // A row is equation, start value and root, parted by bars. A row ending in a bar yields no
    // empty last field and fails the count below.
    for (std::string part; std::getline(fields, part, '|');) {
      while (!part.empty() && part.front() == ' ') part.erase(part.begin());
      while (!part.empty() && part.back() == ' ') part.pop_back();
      parts.push_back(part);
    }
    ASSERT_EQ(parts.size(), 3u) << line;
    // Each row starts from the default bounds, whatever the run before did.
    ASSERT_EQ(NumSolveInitBounds(), 0);
    Store("x", parts[1].c_str());
    const NumSolveOutcome out = NumSolveRun(Calc(parts[0]), "x");
    ASSERT_EQ(out.code, 0) << line;
    const long double expected = std::strtold(parts[2].c_str(), nullptr);
    const long double held = std::strtold(Held("x").c_str(), nullptr);
    // The tolerance is relative: a root of 2 may be off by 2e-12, while a root of 0 would have to
    // be met exactly.
    EXPECT_LE(std::fabs(held - expected), 1e-12L * std::fabs(expected)) << line << " gave " << Held("x");
    ++rows;
  }
  // A file with no rows would pass the loop without a single check; the count catches that.
  EXPECT_EQ(rows, 7);
}

}  // namespace
}  // namespace numsolvetest
