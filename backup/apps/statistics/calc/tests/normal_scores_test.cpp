// Normal probability plot scores against scipy's normal quantiles.
#include "backup/apps/statistics/calc/descriptive/stat_normal_scores.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;

// Compares the score of a single probability with reference normal quantiles, then runs the list
// version, which writes a sorted copy of the data and a matching list of scores. The two ends of
// the range are not errors but give very large finite values. A refused input list is reported by
// its code.
class NormalScoresTest : public stattest::StatTest {};

TEST_F(NormalScoresTest, ScoresOfPlottingPositions) {
  // scipy.stats.norm.ppf of the positions; the approximation is good to
  // about 1e-6.
  struct Row {
    double p, z;
  };
  const Row rows[] = {{0.5, 0}, {0.25, -0.6744897501960817}, {0.75, 0.6744897501960817},
                      {0.975, 1.959963984540054}, {0.025, -1.959963984540054}, {0.1, -1.2815515655446004}};
  for (const Row& row : rows) {
    Real z;
    ASSERT_EQ(StatNormalScore(Real::Of(row.p), z), 0);
    EXPECT_NEAR(z.ToDouble(), row.z, 2e-6) << row.p;
  }
  Real z;
  // A position above 1 is not a probability and gives 53. Exactly 1 and 0, whose quantiles are
  // infinite, give 1e99 and -1e99.
  EXPECT_EQ(StatNormalScore(Real::Of(1.5), z), 53);
  ASSERT_EQ(StatNormalScore(Real::Int(1), z), 0);
  EXPECT_EQ(z.ToDouble(), 1e99);
  ASSERT_EQ(StatNormalScore(Real::Int(0), z), 0);
  EXPECT_EQ(z.ToDouble(), -1e99);
}

TEST_F(NormalScoresTest, SortedCopyAndScoresInRankOrder) {
  stattest::PutList("d", {3, 1, 2, 5});
  ASSERT_EQ(StatNormalScores({"main", "d"}, {"main", "sorted"}, {"main", "scores"}), 0);
  std::vector<Real> sorted, scores;
  ASSERT_EQ(StatReadList({"main", "sorted"}, sorted), 0);
  ASSERT_EQ(StatReadList({"main", "scores"}, scores), 0);
  ASSERT_EQ(sorted.size(), 4u);
  EXPECT_EQ(sorted[0].ToDouble(), 1);
  EXPECT_EQ(sorted[3].ToDouble(), 5);
  // The position of rank i among n values is (2i-1)/(2n). With four values the first is 1/8 =
  // 0.125, scoring -1.15035, and the last is 7/8, scoring the same with a plus sign.
  EXPECT_NEAR(scores[0].ToDouble(), -1.1503493803760079, 2e-6);
  EXPECT_NEAR(scores[3].ToDouble(), 1.1503493803760079, 2e-6);
  ASSERT_EQ(McsCreateList("main", "cx", 24, 1, 2), 0);
  EXPECT_EQ(StatNormalScores({"main", "cx"}, {"main", "sorted"}, {"main", "scores"}), 16);
  EXPECT_EQ(StatNormalScores({"main", "none"}, {"main", "sorted"}, {"main", "scores"}), 65);
}

}  // namespace
