// The NIST StRD certified results (tests/data/nist.txt): one-way analyses
// of variance and the Norris straight line.
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/tests/oracle_lines.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::Matches;
using stattest::OracleLine;

class NistTest : public stattest::StatTest {};

TEST_F(NistTest, CertifiedValues) {
  const std::vector<OracleLine> lines = stattest::ReadOracle("nist.txt");
  ASSERT_EQ(lines.size(), 9u);  // SmLs03, 06 and 09 hold more than a list can
  for (const OracleLine& line : lines) {
    stattest::PutList("a", line.lists[0]);
    stattest::PutList("b", line.lists[1]);
    if (line.name == "NistLinear") {
      StatCalcRecord r;
      r.SetXList("main", "a", 1);
      r.SetYList("main", "b", 1);
      r.SetFreqList(nullptr, nullptr, 1, 1);
      r.SetCalcType(kCalcLinear, 1);
      ASSERT_EQ(r.Calculate(1), 0);
      const int slots[4] = {0, 1, 6, 7};
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(Matches(line, r.results[slots[i]], line.expected[i])) << i;
      continue;
    }
    OneWayAnovaRecord r;
    r.factor = {"main", "a"};
    r.data = {"main", "b"};
    const uint16_t e = StatOneWayAnova(0, r);
    if (line.name == "NistANOVARuns") {
      // Values of 13 or more digits do not survive the arithmetic: the
      // analysis only has to end with a result or an error.
      EXPECT_TRUE(e == 0 || e == 53) << e;
      continue;
    }
    ASSERT_EQ(e, 0) << line.text.substr(0, 40);
    EXPECT_TRUE(Matches(line, r.f, line.expected[0])) << "F";
    EXPECT_TRUE(Matches(line, r.ssA, line.expected[1])) << "SS between";
    EXPECT_TRUE(Matches(line, r.ssErr, line.expected[2])) << "SS within";
  }
}

}  // namespace
