#pragma once
// The vector files the oracle scripts write into tests/data.

#include <fstream>
#include <string>
#include <vector>

namespace oracledata {

// The lines of tests/data/name, without blank and comment (#) lines.
inline std::vector<std::string> DataLines(const std::string& name) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/calculus/tests/data/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

}  // namespace oracledata
