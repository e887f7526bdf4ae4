// Antiderivatives of the substitution, table and by-parts families against
// SymPy (tools/oracles/integrate_parts_oracle.py): the engine's answer must
// leave no remainder, differentiate back to the integrand, and change
// between the vector's points exactly as SymPy's antiderivative does.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/tests/integrate_rule_check.h"
#include "backup/algebra/calculus/tests/oracle_data.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using integrate_check::ValueAt;

// One line of the data file. differences[k - 1] belongs to points[k] and is the change of the
// antiderivative from points[0], so three points go with two differences.
struct Vector {
  std::string integrand;
  std::vector<std::string> points;
  std::vector<double> differences;
};

std::vector<Vector> ReadVectors() {
  std::vector<Vector> out;
  for (const std::string& line : oracledata::DataLines("integrate_parts_vectors.txt")) {
    // Each line needs both bars with a space on either side. In "x | 1 2 3 | 0.5 1.5" they are
    // found at 1 and 9, so the points are the 5 characters from 4 on and the values start at 12.
    const auto bar1 = line.find(" | ");
    const auto bar2 = line.find(" | ", bar1 + 3);
    Vector v;
    v.integrand = line.substr(0, bar1);
    std::istringstream points(line.substr(bar1 + 3, bar2 - bar1 - 3));
    for (std::string p; points >> p;) v.points.push_back(p);
    std::istringstream values(line.substr(bar2 + 3));
    for (double d; values >> d;) v.differences.push_back(d);
    out.push_back(v);
  }
  return out;
}

class IntegratePartsOracle : public EngineTest {};

TEST_F(IntegratePartsOracle, AntiderivativesAgreeWithSymPy) {
  cas::ModeScope mode(1, 1);
  const auto vectors = ReadVectors();
  // Without a lower bound, an empty or shortened data file would let the loop pass with little or
  // nothing checked.
  ASSERT_GE(vectors.size(), 30u);
  for (const Vector& v : vectors) {
    ASSERT_EQ(v.points.size(), 3u) << v.integrand;
    std::string verdict = "ok";
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* f = CasEvaluate(treetext::Tree(v.integrand));
      // The pair owns both trees: F and R are borrowed from it, are copied where a call consumes
      // its argument, and end when the pair is freed.
      CasNode* pair = CasIntegratePair(CasCopyTree(f), CasCopyTree(x));
      const CasNode* F = pair->u.links.first;
      const CasNode* R = CasSecondOperand(pair);
      if (!(R->opcode == kOpInteger && CasIsZero(R) != 0)) {
        verdict = "remainder " + treetext::Text(R);
      } else {
        // Antiderivatives may differ by a constant. Subtracting the value at the first point
        // removes it, so the form SymPy chose does not matter.
        const double g1 = ValueAt(F, x, v.points[0]);
        for (int k = 1; k < 3; ++k) {
          const double d = ValueAt(F, x, v.points[k]) - g1;
          // Written as a negated <= so that a NaN, for which every comparison is false, counts as
          // a mismatch.
          if (!(std::fabs(d - v.differences[k - 1]) <= 1e-9 * (1.0 + std::fabs(d))))
            verdict = "differs at " + v.points[k] + ": " + treetext::Text(F);
        }
        CasNode* gap = CasMakeDifference(CasDerivative(CasCopyTree(F), x), CasCopyTree(f));
        for (const std::string& p : v.points)
          if (!(std::fabs(ValueAt(gap, x, p)) <= 1e-9)) verdict = "does not differentiate back: " + treetext::Text(F);
        CasFreeTree(gap);
      }
      CasFreeTree(pair);
      CasFreeTree(f);
      CasFreeTree(x);
    });
    // A raised error skips the rest of the closure and can leave the verdict at "ok", so the code
    // has to be checked as well.
    EXPECT_EQ(code, kCasOk) << v.integrand;
    EXPECT_EQ(verdict, "ok") << v.integrand;
  }
}

}  // namespace

namespace {

class IntegratePartsBreak : public EngineTest {};

// A break anywhere inside the rules ends the integral with code 1: no rule
// swallows it into a remainder or a partial answer, and the engine
// integrates again once the pool is reset.
TEST_F(IntegratePartsBreak, ABreakAtAnyPollEndsTheIntegralWithCode1) {
  cas::ModeScope mode(1, 1);
  int polls = 0;
  int breakAt = 0;
  // Polls are counted from 1, so breakAt = 0 lets the integral run to its end. The first run uses
  // this to count the polls and to keep the undisturbed answer.
  engine.breakPoll = [&] { return ++polls == breakAt; };
  std::string answer;
  const auto integrate = [&] {
    return cas::RunGuarded([&] {
      CasNode* pair = CasIntegratePair(CasEvaluate(treetext::Tree("(+ (* (^ x 3) (^ e x)) (* x (ln x)) (^ (+ 2 (cos x)) -1))")),
                                       CasNewNameLeaf("x"));
      answer = treetext::Text(pair);
      CasFreeTree(pair);
    });
  };
  ASSERT_EQ(integrate(), kCasOk);
  const std::string whole = answer;
  const int total = polls;
  ASSERT_GT(total, 10);
  // Keeps long integrals affordable: 1000 polls give a step of 2 and 500 runs, and the number of
  // runs stays below 800.
  const int step = total > 400 ? total / 400 : 1;
  for (breakAt = 1; breakAt <= total; breakAt += step) {
    // The count restarts so that breakAt means the same place in each run.
    polls = 0;
    ASSERT_EQ(integrate(), kCasErrBreak) << "break at poll " << breakAt << " of " << total;
    EXPECT_EQ(CasErrorDepth(), 0);
    // The break leaves the trees of the unfinished integral in the pool, and the reset reclaims
    // them before the next run.
    CasResetPool();
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  }
  breakAt = 0;
  ASSERT_EQ(integrate(), kCasOk);
  EXPECT_EQ(answer, whole);
}

}  // namespace
