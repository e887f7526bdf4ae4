// Definite integrals that end in the numeric back end show only digits that
// are right: every line of tools/oracles/numeric/integral_digits.txt
// (written by tools/oracles/integral_digits_oracle.py from mpmath), and of
// integral_closed_form.txt (closed forms in Decimal mode, from
// tools/oracles/integral_closed_form_oracle.py), runs
// through casline's line road; the printed decimal must lie within one unit
// of its last digit of the oracle's value and show at least the line's
// fewest significant digits. Over infinite ranges
// (tools/oracles/numeric/integral_infinite.txt, from
// tools/oracles/integral_infinite_oracle.py) a divergent integral must end
// in an error and a convergent one answer right, or, where it asks for
// ten digits, end in an error when it cannot guarantee them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace {

namespace fs = std::filesystem;

const fs::path kVectors = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "integral_digits.txt";
const fs::path kClosedFormVectors =
    fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "integral_closed_form.txt";
const fs::path kCancellingVectors =
    fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "integral_cancelling.txt";
const fs::path kInfiniteVectors =
    fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "integral_infinite.txt";
const std::string kExponent = "\xE1\xB4\x87";  // the exponent mark as printed

struct Printed {
  double value = 0;
  int significant = 0;  // digits shown, leading zeros not counted
  double unit = 0;      // one unit of the last digit shown
};

// "1.3333", "-0.78343", "1.2ᴇ-5"; false for anything that is not a decimal.
bool ParsePrinted(const std::string& text, Printed* out) {
  std::string mantissa = text;
  int exponent = 0;
  if (const std::size_t mark = text.find(kExponent); mark != std::string::npos) {
    mantissa = text.substr(0, mark);
    char* end = nullptr;
    const std::string tail = text.substr(mark + kExponent.size());
    exponent = static_cast<int>(std::strtol(tail.c_str(), &end, 10));
    if (tail.empty() || *end != '\0') return false;
  }
  int decimals = 0;
  bool point = false;
  bool leading = true;
  int significant = 0;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    const char c = mantissa[i];
    if (c == '-' && i == 0) continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (point) ++decimals;
    if (c != '0') leading = false;
    if (!leading) ++significant;
  }
  char* end = nullptr;
  out->value = std::strtod(mantissa.c_str(), &end) * std::pow(10.0, exponent);
  if (end == mantissa.c_str() || *end != '\0') return false;
  out->significant = significant;
  out->unit = std::pow(10.0, exponent - decimals);
  return true;
}

// Every line of the file: the printed value within one unit of its last
// digit of the oracle's, with at least the line's fewest digits.
void ExpectOnlyRightDigits(const fs::path& file, int decimalMode) {
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  casline::Options options;
  options.decimalMode = decimalMode;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  int checked = 0;
  testing_support::VectorSample sample;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t arrow = line.find(" => ");
    const std::size_t min = line.rfind(" min ");
    ASSERT_TRUE(arrow != std::string::npos && min != std::string::npos && min > arrow) << line;
    if (sample.Skips()) continue;
    const std::string command = line.substr(0, arrow);
    const double want = std::strtod(line.substr(arrow + 4, min - arrow - 4).c_str(), nullptr);
    const int fewest = std::atoi(line.substr(min + 5).c_str());
    const casline::ShownLine shown = session.Run(command, false);
    // min 0: no digit may be certain, and the integral may stay unevaluated.
    if (fewest == 0 && shown.ok && shown.text.rfind("\xE2\x88\xAB", 0) == 0) {
      ++checked;
      continue;
    }
    Printed got;
    ASSERT_TRUE(shown.ok && ParsePrinted(shown.text, &got)) << command << " printed " << shown.text;
    EXPECT_LE(std::fabs(got.value - want), got.unit) << command << " printed " << shown.text;
    EXPECT_GE(got.significant, fewest) << command << " printed " << shown.text;
    ++checked;
  }
  EXPECT_GT(checked, 10 / static_cast<int>(testing_support::VectorStride()));
}

TEST(ShownDigits, NumericIntegralsShowOnlyRightDigits) { ExpectOnlyRightDigits(kVectors, 0); }

// Closed forms in Decimal mode whose logarithms and arctangents cancel at
// the two bounds: approximated term by term they showed wrong digits from
// the 11th on.
TEST(ShownDigits, ClosedFormIntegralsShowOnlyRightDigits) { ExpectOnlyRightDigits(kClosedFormVectors, 1); }

// Decimal answers whose exact form has terms of both signs (|cos| across
// many zeros, F(b) - F(a) over a very short range): the numeric value that
// stood in for them was good to about 1E-6 only but showed 10 digits.
TEST(ShownDigits, CancellingExactAnswersShowOnlyRightDigitsInDecimalMode) {
  ExpectOnlyRightDigits(kCancellingVectors, 1);
}

TEST(ShownDigits, InfiniteRangesAnswerOnlyWhenTheyConverge) {
  std::ifstream in(kInfiniteVectors);
  ASSERT_TRUE(in) << "cannot read " << kInfiniteVectors;
  casline::Options options;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  int divergent = 0, answered = 0;
  testing_support::VectorSample sample;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t arrow = line.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << line;
    if (sample.Skips()) continue;
    const std::string command = line.substr(0, arrow);
    const std::string want = line.substr(arrow + 4);
    const casline::ShownLine shown = session.Run(command, false);
    ASSERT_TRUE(shown.evaluated) << command;
    if (want == "diverges") {
      EXPECT_FALSE(shown.ok) << command << " diverges but printed " << shown.text;
      ++divergent;
      continue;
    }
    const bool tenDigitsAsked = command.find("1/10^10)") != std::string::npos;
    if (!shown.ok && tenDigitsAsked) continue;
    Printed got;
    ASSERT_TRUE(shown.ok && ParsePrinted(shown.text, &got)) << command << " printed " << shown.text;
    EXPECT_LE(std::fabs(got.value - std::strtod(want.c_str(), nullptr)), got.unit)
        << command << " printed " << shown.text << ", the oracle " << want;
    ++answered;
  }
  const int stride = static_cast<int>(testing_support::VectorStride());
  EXPECT_GT(divergent, 20 / stride);
  EXPECT_GT(answered, 60 / stride);
}

}  // namespace
