// Degree-mode decisions and number parts over angles that carry their own
// unit (aʳ, d°) or come from arg or angle, beside angles in degrees whose pi
// cancels in the scale to radians: every line of
// tools/oracles/judge_value/marked_angle_decisions.txt (written by
// tools/oracles/marked_angle_decisions_oracle.py, mpmath). Such a line was
// worked out in radian mode whole, so a held 1ʳ was read as 1 degree, 30°
// was scaled twice and arg(i) came out as pi/2: judge(tan(39ʳ)<3.609),
// judge(arg(_i)+sin(1/pi)>89) and int(sin(3ʳ)*10^5) went wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/casline/tests/moded_vector_file.h"

namespace marked_angle_decisions {
namespace {

namespace fs = std::filesystem;

TEST(MarkedAngleDecisionVectors, DecisionsMatchTheOracle) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "judge_value" / "marked_angle_decisions.txt",
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        ASSERT_EQ(line.second, "exact") << line.input;
        EXPECT_TRUE(shown.ok && shown.text == line.first)
            << "[" << line.group << "] " << line.input << " gave " << shown.text << ", not " << line.first;
      },
      &checked);
  EXPECT_GT(checked, 300) << "the vector file was not read";
}

// tools/oracles/judge_value/bare_trig_relations.txt (written by
// tools/oracles/bare_trig_relations_oracle.py, mpmath): = and <> typed bare
// between trig constants decide as their judge does; in degrees their
// 13-digit sides put sin(1/pi)^2+cos(1/pi)^2=1 as FALSE.
TEST(MarkedAngleDecisionVectors, BareTrigRelationsDecideAsTheirJudge) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "judge_value" / "bare_trig_relations.txt",
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        ASSERT_EQ(line.second, "exact") << line.input;
        EXPECT_TRUE(shown.ok && shown.text == line.first)
            << "[" << line.group << "] " << line.input << " gave " << shown.text << ", not " << line.first;
      },
      &checked);
  EXPECT_GT(checked, 200) << "the vector file was not read";
}

}  // namespace
}  // namespace marked_angle_decisions
