/*
 * Turns the vector files into cases a test can loop over and judges a computed real against them.
 * ReadOracle yields an OracleLine for each line that is neither empty nor a # comment; a test
 * feeds its args or lists to the code it checks, then hands the line, the result and one expected
 * value to Matches. ArgReal carries doubles, infinities included, into the calculator's reals.
 */
#pragma once
// Reading the oracle vector files of tests/data: "NAME ARG ... = EXPECTED
// ... [rel] TOL", "err N" as an expected error number.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace stattest {

struct OracleLine {
  std::string text;
  std::string name;
  std::vector<double> args;                // the first number of each argument
  std::vector<std::vector<double>> lists;  // every argument as a list
  std::vector<double> expected;
  // Stays 0 for a line that gives values; an "err N" line leaves expected empty and the tolerance
  // 0.
  int error = 0;
  bool relative = false;
  double tolerance = 0;
};

inline double ParseNumber(const std::string& word) {
  if (word == "inf") return INFINITY;
  if (word == "-inf") return -INFINITY;
  return std::stod(word);
}

inline std::vector<OracleLine> ReadOracle(const std::string& file) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/statistics/calc/tests/data/" + file);
  // A file that cannot be opened fails the test here but still returns an empty vector, so callers
  // also check a minimum count.
  EXPECT_TRUE(in.good()) << file;
  std::vector<OracleLine> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    OracleLine line;
    line.text = text;
    std::istringstream words(text);
    words >> line.name;
    std::string word;
    while (words >> word && word != "=") {
      std::vector<double> list;
      std::istringstream items(word);
      std::string item;
      while (std::getline(items, item, ',')) list.push_back(ParseNumber(item));
      line.args.push_back(list.empty() ? 0 : list[0]);
      line.lists.push_back(list);
    }
    std::vector<std::string> rest;
    while (words >> word) rest.push_back(word);
    if (rest.size() >= 2 && rest[0] == "err") {
      line.error = std::stoi(rest[1]);
    } else {
      // Read from the back because the number of values varies: "= 2 0.5 rel 1e-9" gives expected
      // {2, 0.5}, relative set and tolerance 1e-9.
      line.tolerance = std::stod(rest.back());
      rest.pop_back();
      if (!rest.empty() && rest.back() == "rel") {
        line.relative = true;
        rest.pop_back();
      }
      for (const std::string& e : rest) line.expected.push_back(ParseNumber(e));
    }
    lines.push_back(line);
  }
  return lines;
}

// A real from a double argument, infinities included.
inline statcalc::Real ArgReal(double d) {
  if (std::isinf(d)) return d > 0 ? statcalc::Real::PlusInf() : statcalc::Real::MinusInf();
  return statcalc::Real::Of(d);
}

inline ::testing::AssertionResult Matches(const OracleLine& line, const statcalc::Real& actual, double expected) {
  if (std::isinf(expected)) {
    const bool ok = expected > 0 ? actual.Kind() == BcdKind::PlusInfinity : actual.Kind() == BcdKind::MinusInfinity;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << line.text << ": not the infinity";
  }
  if (!actual.IsFinite()) return ::testing::AssertionFailure() << line.text << ": not finite, error " << actual.ErrorCode();
  const double a = actual.ToDouble();
  // Relative 1e-9 at an expected 200 allows 2e-7; at an expected 0 it allows no difference at all.
  const double bound = line.relative ? line.tolerance * std::fabs(expected) : line.tolerance;
  if (std::fabs(a - expected) <= bound) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << line.text << ": got " << a << " (diff " << a - expected << ")";
}

}  // namespace stattest
