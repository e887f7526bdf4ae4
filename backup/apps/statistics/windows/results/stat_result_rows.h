#pragma once
// The rows of the Stat Calculation window for one result: two title lines
// and rows of label, prefix and value text, for every calculation type
// (1..13) and every test, interval and distribution kind (100..133). Built
// from a StatCalcRecord's result slots (as LoadResults or a calculation
// leaves them) and, for One-Variable, the ModeStat variable. No widgets:
// the window shows what this builds.

#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"

namespace statwin {

// The prefix before a row's text: 0 "=", 1 the not-equal sign, 2 ">",
// 3 "<", 4 none.
struct StatResultRow {
  std::string label;
  int prefixKind = 0;
  std::string text;
  // The value column's text of the row: the prefix, then the text.
  std::string ValueText() const;
};

struct StatResultRows {
  bool built = false;  // false for a type without rows: an empty window
  std::string title1;
  std::string title2;
  std::vector<StatResultRow> rows;
  // 0, or 1 (Break) / 32 (ModeStat unreadable) from the mode rows.
  uint16_t error = 0;
};

// A value as a row shows it: empty for an error value, else formatted into
// at most 9 characters in the Number Format of the setup flags.
std::string StatResultValueText(const statcalc::Real& value);

StatResultRows StatBuildResultRows(const statcalc::StatCalcRecord& record);

// Calculator text written with "\xHH" escapes of exactly two digits (the
// form the labels are listed in), decoded.
std::string StatCalcText(const char* escaped);

}  // namespace statwin
