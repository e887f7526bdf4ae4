/*
 * Loads the expected summary results from a text file in the source tree, whose root
 * ROMWRIGHT_SOURCE_DIR must supply at compile time. A case line opens a new entry, and the points,
 * range and signs lines after it fill the newest one. A file that cannot be opened yields an empty
 * vector rather than an error.
 */
#pragma once
// The summary oracle's cases (tools/oracles/summary_oracle.py): function,
// whether f'' is taken, the points, the range and the signs of f' and f''
// per interval.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace graphtest {

struct SummaryOracleCase {
  std::string f;
  bool second = false;
  std::vector<double> points;
  double lower = 0;
  double upper = 0;
  std::string firstSigns;
  std::string secondSigns;
};

inline std::vector<SummaryOracleCase> ReadSummaryOracle() {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/summary_vectors.txt");
  std::vector<SummaryOracleCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "case") {
      SummaryOracleCase c;
      // Cuts off "case " by position, so f may contain spaces. "case x^3-3x|1" gives f = "x^3-3x"
      // and second = true; anything but exactly "1" after the bar gives false.
      const std::string rest = line.substr(5);
      c.f = rest.substr(0, rest.find('|'));
      c.second = rest.substr(rest.find('|') + 1) == "1";
      cases.push_back(c);
    } else if (cases.empty()) {
      // Lines before the first case have no entry to fill, and back() on an empty vector is
      // undefined.
      continue;
    } else if (kind == "points") {
      double v = 0;
      while (words >> v) cases.back().points.push_back(v);
    } else if (kind == "range") {
      words >> cases.back().lower >> cases.back().upper;
    } else if (kind == "signs") {
      words >> cases.back().firstSigns >> cases.back().secondSigns;
    }
  }
  return cases;
}

}  // namespace graphtest
