#pragma once
// One row of the G-Solve integral vector files (written by
// tools/oracles/graph_integral_oracle.py): "dx+cplx+deg f|lower|upper:
// truth", the command, then the modes of the row. Setting a row's modes
// writes the angle, complex and display flags as the row names them.
#include <string>

#include "backup/memstore/system/sys_setup_flags.h"

namespace graphtest {

struct IntegralVectorRow {
  std::string kind;   // "dx" or "volume"
  std::string modes;  // the first word and a '+': "+cplx+" finds a mode
  std::string f;
  std::string lower;
  std::string upper;
  double truth = 0;
};

inline IntegralVectorRow ReadIntegralVectorRow(const std::string& line) {
  IntegralVectorRow row;
  const auto space = line.find(' ');
  const auto colon = line.find(": ");
  row.modes = line.substr(0, space) + "+";
  row.kind = row.modes.substr(0, row.modes.find('+'));
  std::string subject = line.substr(space + 1, colon - space - 1);
  row.f = subject.substr(0, subject.find('|'));
  subject = subject.substr(subject.find('|') + 1);
  row.lower = subject.substr(0, subject.find('|'));
  row.upper = subject.substr(subject.find('|') + 1);
  row.truth = std::stod(line.substr(colon + 2));
  return row;
}

inline void SetIntegralRowModes(const IntegralVectorRow& row) {
  SysSetSetupFlag(3, row.modes.find("+cplx+") != std::string::npos ? 2 : 1);
  SysSetSetupFlag(2, row.modes.find("+deg+") != std::string::npos ? 0 : 1);
  SysSetSetupFlag(4, row.modes.find("+dec+") != std::string::npos ? 1 : 0);
}

}  // namespace graphtest
