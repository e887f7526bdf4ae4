// Point evaluation of expressions with "with" conditions: the forms that
// are refused before any condition is tested, and the protections of the
// variable and its graph companions, released however the evaluation ends.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using servicetest::Bytes;

class ServiceWithTest : public servicetest::ServiceTest {};

struct RefusedCase {
  const char* tree;
  CasErrorCode code;
};

TEST_F(ServiceWithTest, FormsRefusedBeforeAnyConditionIsTested) {
  const RefusedCase cases[] = {
      {"(with (^ x 2) 5)", 2},                    // the condition is no relation
      {"(with (= x 1) (> x 0))", 2},              // the body is a relation
      {"(list 1 (with x (> x 0)))", 2},           // "with" inside a list
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.tree);
    BcdReal value = bcd_test::Value("2");
    EXPECT_EQ(CasEvalAtValue(Stored(c.tree).data(), "x", &value, 0, 0), c.code);
    EXPECT_EQ(CasProtectedNameCount(), 0);
  }
}

TEST_F(ServiceWithTest, ProtectionsReleasedWhenTheConditionFails) {
  // A point evaluation that keeps the protected names table: whatever the
  // condition's evaluation raises, x and its companion y are not left
  // protected for the commands that follow.
  const Bytes stored = Stored("(with (^ x 2) (> x 0))");
  const Bytes name = Stored("x");
  BcdComplex value = numtest::C("2");
  CasEvalAtComplex(stored.data(), name.data(), &value);
  EXPECT_EQ(CasProtectedNameCount(), 0);
  CasNode* x = nullptr;
  cas::RunGuarded([&] { x = CasNewNameLeaf("y"); });
  EXPECT_EQ(CasIsNameUnprotected(x), 1);
}

TEST_F(ServiceWithTest, WithWorkerRaisesItsRefusals) {
  const RefusedCase cases[] = {
      {"(with (^ x 2) 5)", 2},
      {"(list (with x (> x 0)))", 2},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.tree);
    const CasErrorCode raised = cas::RunGuarded([&] {
      CasEvalWithVariable(treetext::Tree(c.tree), treetext::Tree("x"), treetext::Tree("2"), 0);
    });
    EXPECT_EQ(raised, c.code);
    EXPECT_EQ(CasProtectedNameCount(), 0);
  }
}

TEST_F(ServiceWithTest, PlainExpressionBindsTheVariableEverywhere) {
  CasNode* result = nullptr;
  ASSERT_EQ(cas::RunGuarded([&] {
              result = CasEvalWithVariable(treetext::Tree("(list x (* 2 x) y)"), treetext::Tree("x"),
                                           treetext::Tree("3"), 0);
            }),
            0);
  EXPECT_EQ(treetext::Text(result), "(list 3 6 y)");
}

}  // namespace
