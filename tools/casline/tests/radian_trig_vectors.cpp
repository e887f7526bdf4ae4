// sin, cos and tan in Radian and Decimal mode of typed decimals on and near
// multiples of pi/2, up to a million turns: every line of
// tools/oracles/numeric/radian_trig.txt (written by
// tools/oracles/radian_trig_oracle.py, mpmath on the decimal as typed) runs
// through casline's line road and must print every digit the oracle gives.
// Read as a double before it was reduced, sin(3.14159265358) was right to
// four digits only.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

// Named apart: the unity build joins this file with other vector tests.
namespace radian_trig_vectors {
namespace {

namespace fs = std::filesystem;

const fs::path kVectorFile = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "radian_trig.txt";

TEST(RadianTrigVectors, EveryDigitNearAMultipleOfHalfPi) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      kVectorFile,
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        EXPECT_TRUE(shown.ok && vectortext::MatchesToTheLastDigit(shown.text, line.first, line.second == "exact"))
            << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  wanted:  " << line.first
            << " (" << line.second << ")";
      },
      &checked);
  EXPECT_GT(checked, 700);
}

// The same sums typed in Degree mode (tools/oracles/numeric/degree_pi_sums.txt):
// the sum is rounded once, and sin, cos and tan take the exact sum in
// degrees, past 10^7 degrees too (sin(2283269pi+7173100) was wrong from
// the 7th digit when the rounded sum was reduced).
TEST(RadianTrigVectors, PiSumsTypedInDegrees) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      kVectorFile.parent_path() / "degree_pi_sums.txt",
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        EXPECT_TRUE(shown.ok && vectortext::MatchesToTheLastDigit(shown.text, line.first, line.second == "exact"))
            << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  wanted:  " << line.first
            << " (" << line.second << ")";
      },
      &checked);
  EXPECT_GE(checked, 30);
}

// A multiple of pi stored in Standard mode and read back in approx() beside
// a typed decimal is the typed line (whose digits the vector rows above
// hold): the name took the 13-digit pi, and pi/2->a then
// approx(a-1.5707963) showed 2.679499999658E-8 for 2.679489661923E-8.
TEST(RadianTrigVectors, StoredMultipleOfPiReadsAsTyped) {
  struct Case {
    int angleUnit;
    const char* store;
    const char* named;
    const char* typed;
  };
  const Case cases[] = {
      {1, "\xCF\x80/2->a", "approx(a-1.5707963)", "approx(\xCF\x80/2-1.5707963)"},
      {1, "\xCF\x80/2->a", "approx(tan(a-1.5707963))", "approx(tan(\xCF\x80/2-1.5707963))"},
      {1, "21*\xCF\x80->a", "approx(65.9734-a)", "approx(65.9734-21*\xCF\x80)"},
      {1, "21*\xCF\x80->a", "approx(1/(a-65.9734))", "approx(1/(21*\xCF\x80-65.9734))"},
      {1, "-37*\xCF\x80/4->a", "approx(sin(a+29.0597))", "approx(sin(-37*\xCF\x80/4+29.0597))"},
      {0, "-8*\xCF\x80/2->a", "approx(a+12.5664)", "approx(-8*\xCF\x80/2+12.5664)"},
      {0, "5*\xCF\x80->a", "approx(tan(a-15.70796326795))", "approx(tan(5*\xCF\x80-15.70796326795))"},
  };
  for (const Case& row : cases) {
    casline::Options options;
    options.angleUnit = row.angleUnit;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    ASSERT_TRUE(session.Run(row.store, false).ok) << row.store;
    const casline::ShownLine named = session.Run(row.named, false);
    const casline::ShownLine typed = session.Run(row.typed, false);
    ASSERT_TRUE(typed.ok) << row.typed << " -> " << typed.text;
    EXPECT_TRUE(named.ok && named.text == typed.text)
        << row.store << ", " << row.named << "\n  printed: " << named.text << "\n  typed:   " << typed.text;
  }
}

}  // namespace
}  // namespace radian_trig_vectors
