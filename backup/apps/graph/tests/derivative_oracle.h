#pragma once
// The derivative oracle's vectors (tools/oracles/derivative_digits_oracle.py)
// and the check that every digit a screen shows of a number is right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/view/graph_plot_item.h"

namespace derivativetest {

// A "paramlarge" line's "x(t)|y(t)" or a "polarlarge" line's r(t), with t
// for theta, stored as graph 1.
inline void StoreParamOrPolar(bool polar, const std::string& formula) {
  if (polar) {
    std::string r;
    for (const char c : formula) r += c == 't' ? std::string(kGraphThetaName) : std::string(1, c);
    ASSERT_EQ(GraphStoreFunction(1, kPlotR, 0, r.c_str(), 0, 1, nullptr), 0);
    return;
  }
  const std::size_t bar = formula.find('|');
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, formula.substr(0, bar).c_str(), 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, formula.substr(bar + 1).c_str(), 0, 1, nullptr), 0);
}

// The oracle's line for a case: its numbers, in order.
inline std::vector<long double> Oracle(const std::string& head) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/derivative_vectors.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(head + ": ", 0) != 0) continue;
    std::istringstream values(line.substr(head.size() + 2));
    std::vector<long double> out;
    std::string v;
    while (values >> v) out.push_back(std::strtold(v.c_str(), nullptr));
    return out;
  }
  ADD_FAILURE() << "no oracle line " << head;
  return {};
}

// One of the oracle's lines: the line, its head (up to ": ") and the
// head's kind, formula and point.
struct OracleLine {
  std::string line;
  std::string head;
  std::string kind;
  std::string formula;
  std::string at;
};

// The oracle's lines of the given kinds, in the file's order.
inline std::vector<OracleLine> OracleLines(const std::vector<std::string>& kinds) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/derivative_vectors.txt");
  EXPECT_TRUE(in.good());
  std::vector<OracleLine> out;
  for (std::string line; std::getline(in, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || std::find(kinds.begin(), kinds.end(), line.substr(0, space)) == kinds.end())
      continue;
    const std::string head = line.substr(0, line.find(": "));
    const std::size_t mark = head.find(" @ ");
    out.push_back({line, head, line.substr(0, space), head.substr(space + 1, mark - space - 1), head.substr(mark + 3)});
  }
  return out;
}

// The significant digits of a shown number ("-0.5403023059", "1.2E-5").
inline int SignificantDigits(const std::string& text) {
  int digits = 0;
  int pending = 0;
  bool leading = true;
  for (const char c : text) {
    if (c == 'E' || c == 'e') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    if (c == '0') {
      ++pending;
    } else {
      digits += pending + 1;
      pending = 0;
    }
  }
  // Trailing zeros count: before the point too, where they read as digits
  // of a whole number.
  if (text.find('.') != std::string::npos || text.find_first_of("Ee") == std::string::npos) digits += pending;
  return digits;
}

// Every digit of the shown text is right: it lies within half a unit of
// its last digit of the true value (and a twentieth for a tie), and it
// agrees with it to at least min significant digits.
inline void ExpectRightDigits(const std::string& shown, long double truth, int min, const std::string& what) {
  SCOPED_TRACE(what + ": shown " + shown);
  std::string plain = shown;
  // The calculator's exponent mark and minus sign in plain ASCII.
  for (std::size_t at; (at = plain.find("\xEE\x02")) != std::string::npos;) plain.replace(at, 2, "E");
  for (std::size_t at; (at = plain.find("\xEE\x01")) != std::string::npos;) plain.replace(at, 2, "-");
  const long double value = std::strtold(plain.c_str(), nullptr);
  const int digits = SignificantDigits(plain);
  if (value == 0) {
    EXPECT_EQ(truth, 0.0L);
    return;
  }
  // Trailing zeros of an exact value are not shown: at least min digits
  // must agree either way.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(value)))));
  const long double unit = std::pow(10.0L, exponent - std::max(digits, min) + 1);
  // The value rounded is itself known to a twentieth of the last unit (the
  // guard digit), so a truth within that of a rounding tie may round
  // either way.
  EXPECT_LE(std::fabs(value - truth), unit * 0.55L * (1 + 1e-9L)) << "truth " << static_cast<double>(truth);
}

}  // namespace derivativetest
