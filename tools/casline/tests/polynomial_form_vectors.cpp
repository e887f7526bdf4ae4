// Polynomial answers whose form matters beyond their value, against SymPy:
// tools/oracles/polynomial_forms_oracle.py writes
// tools/oracles/factor/polynomial_forms.txt. A gcd must be SymPy's with a
// positive leading coefficient (names a, b, x, y in that order); a
// Decimal-mode factor of real coefficients must be real and keep the
// polynomial's value; a collect by a power must keep the value and write
// the term once. The comparisons are casline lines too, in the mode of the
// case.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

// Named, since the files of a test program may share one translation unit.
namespace polynomial_form_vectors {

const std::string kVectors = std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/factor/polynomial_forms.txt";
const std::string kTimes = "\xC3\x97";     // ×
const std::string kImaginary = "\xE2\x85\x88";  // ⅈ

using vectortext::ReplaceAll;

struct Case {
  std::string mode;
  std::string kind;
  std::string input;
  std::string want;
  std::string term;
};

std::vector<Case> ReadCases() {
  std::vector<Case> cases;
  std::ifstream in(kVectors);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = vectortext::Split(line, "\t");
    if (fields.size() != 5) continue;
    cases.push_back(Case{fields[0], fields[1], fields[2], fields[3], fields[4]});
  }
  return cases;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class PolynomialForms : public ::testing::Test {
 protected:
  void Use(const std::string& mode) {
    casline::Options options;
    options.decimalMode = mode == "dec" ? 1 : 0;
    options.complexMode = mode == "cpx" ? 2 : 1;
    session.SetModes(options);
  }
  std::string Line(const std::string& line) {
    const casline::ShownLine shown = session.Run(line, false);
    return shown.ok ? shown.text : "failed: " + shown.text;
  }
  void SetUp() override { ASSERT_TRUE(session.Start(casline::Options{})) << "the calculator core did not start"; }
  casline::Session session;
};

TEST_F(PolynomialForms, AnswersHaveTheFormTheOracleFixes) {
  std::map<std::string, int> kinds;
  for (const Case& c : ReadCases()) {
    SCOPED_TRACE(c.mode + " " + c.input);
    ++kinds[c.kind];
    Use(c.mode);
    const casline::ShownLine shown = session.Run(c.input, false);
    if (!shown.ok) {
      ADD_FAILURE() << shown.text;
      continue;
    }
    const std::string answer = ReplaceAll(shown.text, kTimes, "*");
    if (c.kind == "factor") {
      EXPECT_EQ(Occurrences(shown.text, kImaginary), 0u) << shown.text;
      for (const char* point : {"0.37", "-1.9", "2.6"}) {
        const std::string close = "abs((" + answer + ")-(" + c.want + "))<10^(-8)*(1+abs(" + c.want + "))|x=" + point;
        EXPECT_EQ(Line(close), "TRUE") << shown.text;
      }
      continue;
    }
    // The exact difference, in Standard mode.
    EXPECT_EQ(Line("expand((" + answer + ")-(" + c.want + "))"), "0") << shown.text;
    if (c.kind == "collect") {
      EXPECT_LE(Occurrences(shown.text, c.term), 1u) << shown.text;
    }
  }
  // An empty or cut file would pass the loop unseen.
  EXPECT_GE(kinds["gcd"], 20);
  EXPECT_GE(kinds["factor"], 20);
  EXPECT_GE(kinds["collect"], 20);
}

}  // namespace polynomial_form_vectors
