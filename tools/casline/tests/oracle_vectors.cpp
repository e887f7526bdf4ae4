// The engine's results checked by meaning against outside oracles: every
// tools/oracles/algebra/*.txt (written by tools/oracles/algebra_oracle.py
// from SymPy, mpmath and maxima) holds command lines with the value of what
// they mean at a few points. Each line runs through casline's line road;
// the printed result gets the point's values put in for its variables and
// is evaluated again, and that value must match the oracle's: exactly when
// both are rational, else within the relative tolerance in force (@tol,
// default 1e-10). So the vectors fix what a result is, never how it is
// printed.
//
// Vector lines (see tools/oracles/README.md):
//   # heading            names the group of the lines below
//   --decimal            casline options for the lines below
//   @tol 1e-12           the tolerance of decimal comparisons below
//   @open, @unevaluated  the next result may still hold the integral sign
//   @exact, @exact off   the results below must (or need no longer) be exact:
//                        a decimal close to the value is no exact answer
//   input => (a=2/7 b=-3/5) -1331/42875 ; (a=5/3 b=1/4) 12167/1728
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "tools/casline/tests/vector_text.h"

namespace {

namespace fs = std::filesystem;

const fs::path kVectorFolder = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "algebra";
constexpr double kDefaultTolerance = 1e-10;
const std::string kIntegralSign = "\xE2\x88\xAB";  // ∫

std::vector<std::string> VectorFiles() {
  std::vector<std::string> names;
  if (fs::is_directory(kVectorFolder))
    for (const fs::directory_entry& entry : fs::directory_iterator(kVectorFolder))
      if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

using vectortext::Split;
using vectortext::Trim;

// An exact rational as text ("-12", "7/3"), or a decimal ("1.5E-3").
struct Number {
  bool exact = false;
  std::string numerator, denominator = "1";  // exact only, in lowest terms as printed
  long double value = 0;
};

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::optional<Number> ParseNumber(std::string text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  Number number;
  const bool negative = text[0] == '-';
  const std::string body = negative ? text.substr(1) : text;
  const std::size_t slash = body.find('/');
  const std::string top = body.substr(0, slash);
  const std::string bottom = slash == std::string::npos ? "1" : body.substr(slash + 1);
  if (AllDigits(top) && AllDigits(bottom)) {
    number.exact = true;
    number.numerator = (negative && top != "0" ? "-" : "") + top;
    number.denominator = bottom;
    number.value = std::strtold(top.c_str(), nullptr) / std::strtold(bottom.c_str(), nullptr) * (negative ? -1 : 1);
    return number;
  }
  char* end = nullptr;
  number.value = std::strtold(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  return number;
}

// A value of the oracle: a real number, or "[re, im]".
struct Value {
  Number re, im;
  bool complex = false;
};

std::optional<Value> ParseValue(const std::string& text) {
  Value value;
  if (!text.empty() && text.front() == '[' && text.back() == ']') {
    const std::vector<std::string> parts = Split(text.substr(1, text.size() - 2), ",");
    if (parts.size() != 2) return std::nullopt;
    auto re = ParseNumber(parts[0]), im = ParseNumber(parts[1]);
    if (!re || !im) return std::nullopt;
    value.re = *re;
    value.im = *im;
    value.complex = true;
    return value;
  }
  auto re = ParseNumber(text);
  if (!re) return std::nullopt;
  value.re = *re;
  value.im.exact = true;
  value.im.numerator = "0";
  return value;
}

// casline's printed number: a real "p/q", "-p", "1.5E-3", or a complex
// "a+b×ⅈ" with its parts in those forms ("ⅈ", "-ⅈ", "bⅈ" and "b×ⅈ/q"
// included).
std::optional<std::complex<long double>> ParsePrinted(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  const std::string times = "\xC3\x97";     // ×
  const std::string unit = "\xE2\x85\x88";  // ⅈ
  std::vector<std::string> terms;
  std::size_t start = 0;
  for (std::size_t k = 1; k < text.size(); ++k)
    if ((text[k] == '+' || text[k] == '-') && text[k - 1] != 'E' && text[k - 1] != 'e') {
      terms.push_back(text.substr(start, k - start));
      start = k;
    }
  terms.push_back(text.substr(start));
  std::complex<long double> total = 0;
  for (std::string term : terms) {
    bool imaginary = false;
    for (const std::string& mark : {times + unit, unit + times, unit}) {
      if (const std::size_t at = term.find(mark); at != std::string::npos) {
        term.erase(at, mark.size());
        imaginary = true;
        break;
      }
    }
    if (term.empty() || term == "+") term += "1";
    if (term == "-") term = "-1";
    if (term[0] == '+') term.erase(0, 1);
    const std::optional<Number> part = ParseNumber(term);
    if (!part) return std::nullopt;
    total += imaginary ? std::complex<long double>(0, part->value) : std::complex<long double>(part->value, 0);
  }
  return total;
}

// The printed result with each variable (a whole run of letters equal to
// its name) replaced by its value in brackets.
std::string PutIn(const std::string& printed, const std::vector<std::pair<std::string, std::string>>& assignments) {
  std::string out;
  for (std::size_t k = 0; k < printed.size();) {
    if (!std::isalpha(static_cast<unsigned char>(printed[k]))) {
      out += printed[k++];
      continue;
    }
    std::size_t end = k;
    while (end < printed.size() && std::isalpha(static_cast<unsigned char>(printed[end]))) ++end;
    const std::string word = printed.substr(k, end - k);
    auto found = std::find_if(assignments.begin(), assignments.end(), [&](const auto& a) { return a.first == word; });
    out += found == assignments.end() ? word : "(" + found->second + ")";
    k = end;
  }
  return out;
}

struct Point {
  std::vector<std::pair<std::string, std::string>> assignments;
  Value expected;
};

std::optional<Point> ParsePoint(const std::string& text) {
  const std::string trimmed = Trim(text);
  const std::size_t close = trimmed.find(')');
  if (trimmed.empty() || trimmed[0] != '(' || close == std::string::npos) return std::nullopt;
  Point point;
  for (const std::string& word : Split(trimmed.substr(1, close - 1), " ")) {
    if (word.empty()) continue;
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) return std::nullopt;
    point.assignments.emplace_back(word.substr(0, equals), word.substr(equals + 1));
  }
  auto value = ParseValue(Trim(trimmed.substr(close + 1)));
  if (!value) return std::nullopt;
  point.expected = *value;
  return point;
}

bool Close(std::complex<long double> a, std::complex<long double> b, double tolerance) {
  return std::abs(a - b) <= tolerance * std::max<long double>({1.0L, std::abs(a), std::abs(b)});
}

class OracleVectors : public ::testing::TestWithParam<std::string> {};

TEST_P(OracleVectors, ResultsMeanWhatTheOraclesSay) {
  const fs::path path = kVectorFolder / (GetParam() + ".txt");
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;
  casline::Options options;
  casline::Session session;
  ASSERT_TRUE(session.Start(options)) << "the calculator core did not start";
  std::string group = "(no heading)";
  double tolerance = kDefaultTolerance;
  bool integralAllowed = false;  // the next case may keep the integral sign
  bool exactOnly = false;        // the cases below must print no decimal
  int number = 0;
  int cases = 0;
  testing_support::VectorSample sample;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = Trim(line);
    const std::string where = path.filename().string() + ":" + std::to_string(number);
    if (line.empty()) continue;
    if (line[0] == '#') {
      group = Trim(line.substr(1));
      continue;
    }
    if (line[0] == '@') {
      if (line.rfind("@tol ", 0) == 0) tolerance = std::stod(line.substr(5));
      if (line.rfind("@open", 0) == 0 || line.rfind("@unevaluated ", 0) == 0) integralAllowed = true;
      if (line == "@exact") exactOnly = true;
      if (line == "@exact off") exactOnly = false;
      continue;
    }
    if (line.rfind("--", 0) == 0) {
      casline::Options changed;
      std::string error;
      if (!caselines::ApplyDirective(line, options, &changed, &error)) {
        ADD_FAILURE() << where << ": bad directive \"" << line << "\": " << error;
        continue;
      }
      options = changed;
      session.SetModes(options);
      continue;
    }
    const std::size_t arrow = line.find(" => ");
    if (arrow == std::string::npos) {
      ADD_FAILURE() << where << ": no \" => \": " << line;
      continue;
    }
    ++cases;
    if (sample.Skips()) {
      integralAllowed = false;
      continue;
    }
    const std::string input = line.substr(0, arrow);
    const casline::ShownLine shown = session.Run(input, false);
    if (!shown.ok) {
      ADD_FAILURE() << where << " [" << group << "] " << input << "\n  failed: " << shown.text;
      integralAllowed = false;
      continue;
    }
    // An integral left standing would pass the numeric checks below (its
    // value is taken numerically), so it fails unless the oracle has no
    // closed form either or the case says why it stays.
    if (shown.text.find(kIntegralSign) != std::string::npos && !integralAllowed)
      ADD_FAILURE() << where << " [" << group << "] " << input << "\n  still an integral: " << shown.text;
    integralAllowed = false;
    // The checks run exactly in the file's number mode, so that an exact
    // result is compared exactly; the decimal value comes from toFrac.
    casline::Options exact = options;
    exact.decimalMode = 0;
    session.SetModes(exact);
    const bool printedDecimal = shown.text.find('.') != std::string::npos;
    if (exactOnly && printedDecimal)
      ADD_FAILURE() << where << " [" << group << "] " << input << "\n  a decimal for an exact answer: " << shown.text;
    for (const std::string& pointText : Split(line.substr(arrow + 4), " ; ")) {
      const std::optional<Point> point = ParsePoint(pointText);
      if (!point) {
        ADD_FAILURE() << where << ": bad point \"" << pointText << "\"";
        continue;
      }
      const std::string putIn = PutIn(shown.text, point->assignments);
      const Value& want = point->expected;
      const std::string message = where + " [" + group + "] " + input + "\n  printed: " + shown.text +
                                  "\n  at:      " + pointText + "\n  checked: ";
      if (!printedDecimal && !want.complex && want.re.exact) {
        const casline::ShownLine value = session.Run(putIn, false);
        const std::optional<Number> got = ParseNumber(value.text);
        if (value.ok && got && got->exact) {
          EXPECT_TRUE(got->numerator == want.re.numerator && got->denominator == want.re.denominator)
              << message << putIn << " => " << value.text;
          continue;
        }
      }
      const std::string numeric = "toFrac(approx(" + putIn + "))";
      const casline::ShownLine value = session.Run(numeric, false);
      const std::optional<std::complex<long double>> got = value.ok ? ParsePrinted(value.text) : std::nullopt;
      const std::complex<long double> expected(want.re.value, want.im.value);
      EXPECT_TRUE(got && Close(*got, expected, tolerance))
          << message << numeric << " => " << value.text << "\n  want:    " << static_cast<double>(expected.real())
          << (want.complex ? " + i*" + std::to_string(static_cast<double>(expected.imag())) : "");
    }
    session.SetModes(options);
  }
  EXPECT_GT(cases, 0) << path << " holds no case";
}

INSTANTIATE_TEST_SUITE_P(Algebra, OracleVectors, ::testing::ValuesIn(VectorFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(OracleVectorFiles, FolderHoldsSome) { EXPECT_FALSE(VectorFiles().empty()) << kVectorFolder; }

}  // namespace
