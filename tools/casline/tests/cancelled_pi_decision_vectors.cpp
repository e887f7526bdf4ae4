// Decisions over angles in degrees whose pi cancels in the scale to radians
// (180/pi degrees is 1 radian), and number parts of radian angles past the
// kernel's limit: every line of tools/oracles/judge_value/cancelled_pi_decisions.txt
// (written by tools/oracles/cancelled_pi_decisions_oracle.py, mpmath). Put in
// by a with or a seq, sin(133/pi) was read as the sine of 133/180 degrees and
// judge(x>665/1000)|x=sin(133/pi) was false; in Decimal mode the sides of
// sin(1/pi)^2+cos(1/pi)^2<>1 differed in the 13th digit and it was true;
// int(sin(p/q)) past the radian limit was an Overflow, as if a floor had
// been out of reach, where the quotient has no decimal value at all. Across
// a whole turn, sin(-(51/pi+360)) = -sin(51/pi+360) was false in Standard
// mode, and sin(a+360)^2+cos(a+360)^2<>1 true in Decimal mode in either
// unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/vector_sample.h"
#include "tools/casline/tests/moded_vector_file.h"

namespace cancelled_pi_decisions {
namespace {

namespace fs = std::filesystem;

// "exact": the printed text; "stays": the command is printed back.
bool Shows(const std::string& rule, const std::string& want, const casline::ShownLine& shown) {
  if (!shown.ok || shown.text.find("ERROR") != std::string::npos) return false;
  if (rule == "exact") return shown.text == want;
  return rule == "stays" && shown.text.rfind(want + "(", 0) == 0;
}

TEST(CancelledPiDecisionVectors, DecisionsAndNumberPartsMatchTheOracle) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "judge_value" / "cancelled_pi_decisions.txt",
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        EXPECT_TRUE(Shows(line.second, line.first, shown))
            << "[" << line.group << "] " << line.input << " gave " << shown.text << ", not " << line.first << " ("
            << line.second << ")";
      },
      &checked, &sample);
  EXPECT_GT(checked, 250) << "the vector file was not read";
}

}  // namespace
}  // namespace cancelled_pi_decisions
