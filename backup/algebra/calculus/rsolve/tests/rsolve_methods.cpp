// Pieces of the recurrence methods whose effect the answers do not show
// on their own: the summation index, the power distribution and the
// separation of exponentials (which must keep the value).

#include <string>

#include "backup/algebra/calculus/rsolve/cas_rec_first_order.h"
#include "backup/algebra/calculus/rsolve/cas_rec_nonlinear.h"
#include "backup/algebra/calculus/rsolve/tests/rsolve_test_support.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using rsolve_test::RunLine;

class RecMethods : public EngineTest {
 protected:
  std::string IndexFor(const std::string& summand) {
    std::string name;
    EXPECT_EQ(Raised([&] {
                CasNode* tree = RunLine(summand);
                CasNode* index = CasRecFreshIndexName(tree);
                name = std::string(index->u.name.bytes, strnlen(index->u.name.bytes, 8));
                CasFreeTree(index);
                CasFreeTree(tree);
              }),
              kCasOk);
    return name;
  }
};

TEST_F(RecMethods, SummationIndexAvoidsTheSummandsNames) {
  EXPECT_EQ(IndexFor("n^2"), "k");
  EXPECT_EQ(IndexFor("k*n"), "x");
  EXPECT_EQ(IndexFor("k*x*y*n"), "z");
  EXPECT_EQ(IndexFor("k*x*y*z*n"), "a");
  // e, i and n are skipped: after a to d comes f
  EXPECT_EQ(IndexFor("k*x*y*z*a*b*c*d*n"), "f");
  std::string all = "k*x*y*z";
  for (const char* letter : {"a", "b", "c", "d", "f", "g", "h", "j", "l", "m", "o", "p", "q", "r", "s", "t", "u", "v",
                             "w"})
    all += std::string("*") + letter;
  EXPECT_EQ(IndexFor(all), "k0");
  for (int k = 0; k < 10; ++k) all += "*k" + std::to_string(k);
  EXPECT_EQ(IndexFor(all), "0");  // every name taken
}

TEST_F(RecMethods, PowersOfAPositiveMultipleOfATermAreDistributed) {
  std::string distributed;
  std::string symbolic;
  ASSERT_EQ(Raised([&] {
              CasNode* t = CasRecDistributePowers(RunLine("(2aₙ)^(1/2)"));
              distributed = treetext::Text(t);
              // raw, so that the classification sees a_n^(1/2) as a factor
              EXPECT_EQ(t->opcode, kOpProduct);
              CasFreeTree(t);
              CasNode* s = CasRecDistributePowers(RunLine("(x*aₙ)^(1/2)"));
              EXPECT_EQ(s->opcode, kOpPower);
              CasFreeTree(s);
              // the first operand that qualifies, in a sum
              CasNode* sum = CasRecDistributePowers(RunLine("(3aₙ₊₁)^(1/2)+(2aₙ₊₁)^(1/3)"));
              symbolic = treetext::Text(sum);
              CasFreeTree(sum);
            }),
            kCasOk);
  EXPECT_NE(distributed.find("(^ \xE4" "6 1/2)"), std::string::npos) << distributed;
  // the sum's first operand is (2·a_{n+1})^(1/3): it is rewritten, the
  // later one stays
  EXPECT_NE(symbolic.find("(* (^ \xE4" "7 1/3) (^ 2 1/3))"), std::string::npos) << symbolic;
  EXPECT_NE(symbolic.find("(^ (* 3 \xE4" "7) 1/2)"), std::string::npos) << symbolic;
}

TEST_F(RecMethods, SeparatedExponentialsKeepTheirValue) {
  for (const char* line : {"3*2^(n-1)", "5*3^(n+2)-2^(n+1)+n", "2^(n+1)*3^(n-1)", "(1/2)^(n+1)+7"}) {
    std::string problem;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = RunLine(line);
                CasNode* separated = CasRecSeparateExponentials(CasCopyTree(tree));
                std::vector<std::string> values;
                for (int n = 0; n < 6; ++n) {
                  CasNode* v = rsolve_test::FormulaAt(tree, n);
                  values.push_back(treetext::Text(v));
                  CasFreeTree(v);
                }
                // the separated form evaluates to the same numbers
                problem = rsolve_test::CompareTerms(separated, 0, values);
                CasFreeTree(tree);
                CasFreeTree(separated);
              }),
              kCasOk);
    EXPECT_EQ(problem, "") << line;
  }
}

}  // namespace
