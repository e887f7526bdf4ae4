// Program conditions evaluated to TRUE or FALSE, and the Numeric Solve
// equation prepared as two sides and a variable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"

namespace {

// Tables of command text go through CasEvalCondition and CasPrepareNumSolve, and each row checks
// the answer together with the error code. A condition gives truth 1 or 0 with code 0, and truth 2
// with an error. A prepared equation hands the caller three heap blocks, which Prepared holds and
// frees even when an assertion leaves the test early.
class ServiceConditionTest : public servicetest::ServiceTest {};

struct ConditionCase {
  const char* text;
  std::uint8_t truth;
  CasErrorCode code;
};

TEST_F(ServiceConditionTest, ConditionOutcomes) {
  const ConditionCase cases[] = {
      {"TRUE", 1, 0},      {"FALSE", 0, 0},   {"x", 2, 69},  {"3", 2, 69},
      {"\"a\"", 2, 69},    {"2+", 2, 2},      {"{1,{2}}", 2, 43},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Neither 0, 1 nor 2, so the check shows that truth is written on failure too.
    std::uint8_t truth = 99;
    EXPECT_EQ(CasEvalCondition(c.text, &truth), c.code);
    EXPECT_EQ(truth, c.truth);
  }
  std::uint8_t truth = 99;
  EXPECT_EQ(CasEvalCondition(nullptr, &truth), 4);
  EXPECT_EQ(truth, 2);
  // A text as long as the whole output buffer is refused with the same code as a null pointer.
  const std::string tooLong(kCasOutputBufferBytes, '1');
  EXPECT_EQ(CasEvalCondition(tooLong.c_str(), &truth), 4);
  EXPECT_EQ(truth, 2);
}

// The three heap blocks of a prepared equation, freed at the end.
struct Prepared {
  std::uint8_t* left = nullptr;
  std::uint8_t* right = nullptr;
  std::uint8_t* name = nullptr;
  std::int16_t error = -1;
  int result = 0;
  // Freeing null does nothing, so a failed or partly filled result needs no special case. A copy
  // would free the same blocks twice, so the struct is used in place.
  ~Prepared() {
    std::free(left);
    std::free(right);
    std::free(name);
  }
};

struct NumSolveCase {
  const char* equation;
  const char* variable;
  std::int16_t error;
  const char* left;
  // An input without an equals sign gets 0 here: x^2-2 is prepared as x^2-2 = 0.
  const char* right;
};

TEST_F(ServiceConditionTest, PrepareNumSolveTable) {
  const NumSolveCase cases[] = {
      {"x^2-2", "x", 0, "x^2-2", "0"},
      {"3*t", "t", 0, "3\xEE\x10t", "0"},  // the printed product sign
      {"x+y", "x", 65, "", ""},
      {"{x,1}", "x", 2, "", ""},
      {"x", "toolongname", 39, "", ""},
      {"x+", "x", 2, "", ""},
  };
  for (const NumSolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.equation) + " for " + c.variable);
    // Made anew for each row, so no pointer from an earlier row can satisfy or spoil the checks,
    // and the blocks go at the end of the pass.
    Prepared p;
    p.result = CasPrepareNumSolve(c.equation, c.variable, &p.left, &p.right, &p.name, &p.error);
    EXPECT_EQ(p.error, c.error);
    // Name protection and the decimal command must be off again after every row, whether it
    // succeeded or not.
    EXPECT_EQ(CasProtectedNameCount(), 0);
    EXPECT_EQ(CasDecimalCommand(), 0);
    if (c.error != 0) {
      EXPECT_EQ(p.result, 3);
      EXPECT_EQ(p.left, nullptr);
      EXPECT_EQ(cas::PoolBytesInUse(), 0u);
      continue;
    }
    ASSERT_EQ(p.result, 1);
    // The blocks live outside the pool: a reset leaves them readable.
    CasAppResetPool();
    EXPECT_EQ(Printed(p.left), c.left);
    EXPECT_EQ(Printed(p.right), c.right);
    EXPECT_EQ(Printed(p.name), c.variable);
  }
  Prepared p;
  EXPECT_EQ(CasPrepareNumSolve(nullptr, "x", &p.left, &p.right, &p.name, &p.error), 3);
  EXPECT_EQ(CasPrepareNumSolve("x", "x", nullptr, &p.right, &p.name, &p.error), 3);
  EXPECT_EQ(p.error, 4);
}

}  // namespace
