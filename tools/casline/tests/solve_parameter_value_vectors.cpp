// A value put into a solve answer through | (Decimal mode, and approx in
// Standard mode), and roots and sums beside pi and e: every value shown is
// the true one rounded once to the digits shown (10 in a list, 13 alone),
// against SymPy's roots of the exact equation in
// tools/oracles/solve/parameter_values.txt (written by
// tools/oracles/solve_parameter_value_oracle.py). Put into the answer
// approximated first, a value met its coefficients rounded (1/12 as
// 0.08333333333333 times y = 10^9) and roots that cancel: the small root
// of 4*x^2-3*y*x-6 at y = -9000026 showed 0. So did a value put into a
// stored answer, which holds only the 13-digit form: -y/6-sqrt(9y^2+360)/18
// at y = -6E9 showed 1.2E-4 for -5.6E-10. approx of an equation shows its
// right side decimal, and an equation with no solution shows No Solution in
// Decimal mode too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

namespace solve_parameter_value_vectors {

namespace fs = std::filesystem;

const fs::path kVectorFile = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "parameter_values.txt";

bool Parse(const std::string& text, vectortext::PrintedNumber* out) {
  static const std::string kMinus = "\xE2\x88\x92";
  return vectortext::ParsePrintedNumber(vectortext::ReplaceAll(text, kMinus, "-"), out);
}

double Value(const vectortext::PrintedNumber& n) {
  if (n.digits.empty()) return 0;
  return (n.negative ? -1.0 : 1.0) * std::stod("0." + n.digits + "E" + std::to_string(n.exponent + 1));
}

bool Same(const vectortext::PrintedNumber& a, const vectortext::PrintedNumber& b) {
  return a.negative == b.negative && a.digits == b.digits && a.exponent == b.exponent;
}

// The printed values: the right sides of {x=a,x=b}, or a number alone.
bool ShownValues(const std::string& text, std::vector<vectortext::PrintedNumber>* out) {
  std::vector<std::string> parts;
  if (text.rfind("x=", 0) == 0) {
    parts.push_back(text.substr(2));
  } else if (text.size() > 2 && text.front() == '{' && text.back() == '}') {
    for (const std::string& entry : vectortext::Split(text.substr(1, text.size() - 2), ",")) {
      if (entry.rfind("x=", 0) != 0) return false;
      parts.push_back(entry.substr(2));
    }
  } else {
    parts.push_back(text);
  }
  for (const std::string& part : parts) {
    vectortext::PrintedNumber n;
    if (!Parse(part, &n)) return false;
    out->push_back(n);
  }
  std::sort(out->begin(), out->end(), [](const auto& a, const auto& b) { return Value(a) < Value(b); });
  return true;
}

// "none", or the roots in increasing order, each "a" or "a|b" (either may
// be shown: the true value lies next to a tie).
void Check(const vectortext::ModedLine& line, const casline::ShownLine& shown) {
  const std::string where = "[" + line.group + "] " + line.input + "\n  printed: " + shown.text +
                            "\n  wanted:  " + line.first;
  // With no real root, | puts the value into the root of a negative
  // number: Non-Real Result, as in Real mode it is for any expression.
  // No solution at all is the same words in every mode, never FALSE.
  if (line.first == "nosolution") {
    EXPECT_TRUE(shown.ok && shown.text == "No Solution") << where;
    return;
  }
  if (line.first == "none") {
    EXPECT_TRUE((shown.ok && (shown.text == "No Solution" || shown.text == "{}" || shown.text == "FALSE")) ||
                (!shown.ok && shown.text == "ERROR :Non-Real Result"))
        << where;
    return;
  }
  ASSERT_TRUE(shown.ok) << where;
  std::vector<vectortext::PrintedNumber> got;
  ASSERT_TRUE(ShownValues(shown.text, &got)) << where;
  const std::vector<std::string> wants = vectortext::Split(line.first, ",");
  ASSERT_EQ(got.size(), wants.size()) << where;
  for (std::size_t i = 0; i < wants.size(); ++i) {
    bool matched = false;
    for (const std::string& want : vectortext::Split(wants[i], "|")) {
      vectortext::PrintedNumber w;
      ASSERT_TRUE(Parse(want, &w)) << where;
      matched = matched || Same(got[i], w);
    }
    EXPECT_TRUE(matched) << where;
  }
}

TEST(SolveParameterValueVectors, ValuesShownAreRoundedOnceFromTheExactAnswer) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(kVectorFile, Check, &checked, &sample);
  EXPECT_GT(checked, 150);
}

}  // namespace solve_parameter_value_vectors
