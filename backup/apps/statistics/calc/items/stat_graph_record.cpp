/*
 * Fills graph records and reads back the values to draw. A record keeps list names, not list
 * contents, so the value accessors look the list up again on every call. For box plots, flags and
 * outlier counts decide which list element a value sits in, and one extra value per side may be
 * merged into that side's outliers. Loading allocates a whole set and passes it to the builder;
 * the caller releases it with StatGraphFreeAll.
 */
#include "backup/apps/statistics/calc/items/stat_graph_record.h"

#include <cstring>

#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/core/stat_items.h"

namespace statcalc {

namespace {

void SetName(char out[9], const char* text) {
  // Eight characters plus the NUL fill the 9-byte field; a null or longer name becomes empty
  // rather than cut.
  if (text == nullptr || std::strlen(text) > 8) {
    out[0] = '\0';
    return;
  }
  std::strcpy(out, text);
}

}  // namespace

void StatGraphRecord::SetFormulaText(const std::string& text) {
  formula = text;
  formulaLength = static_cast<int32_t>(text.size());
}

void StatGraphRecord::SetTitle(const char* text) {
  // The flag keeps a null title apart from an empty one, since label is "" in both cases.
  hasLabel = text != nullptr;
  label = text != nullptr ? text : "";
}

void StatGraphRecord::SetResultList(const char* folder, const char* name) {
  SetName(list1Folder, folder);
  SetName(list1Name, name);
}

void StatGraphRecord::SetDataList(const char* folder, const char* name) {
  SetName(list2Folder, folder);
  SetName(list2Name, name);
}

void StatGraphRecord::FreeTexts() {
  formula.clear();
  label.clear();
  hasLabel = false;
  formulaLength = 0;
}

int StatGraphRecord::ResultValue(int i, Real& out) const {
  Real v;
  if (StatListGetReal(list1Folder, list1Name, i, v) != 0) return 0;
  out = v;
  return 1;
}

int StatGraphRecord::DataListValue(int i, Real& out) const {
  Real v;
  if (StatListGetReal(list2Folder, list2Name, i, v) != 0) return 0;
  out = v;
  return 1;
}

int StatGraphRecord::DataValue(int i, Real& out, int which) const {
  if (which == 0) return i >= 1 && i <= lowOutlierCount ? DataListValue(i, out) : 0;
  // The data list holds the low outliers first and the high ones after them: with 2 low ones, high
  // value 1 is element 3.
  if (which == 1) return i >= 1 && i <= highOutlierCount ? DataListValue(lowOutlierCount + i, out) : 0;
  return 0;
}

int32_t StatGraphRecord::ResultCount() const {
  int32_t n = StatListLength({list1Folder, list1Name});
  if (n <= 0) return 0;
  // For types 5 and 6 each flag that is 0 takes one off the list's length: 7 elements with just
  // the low flag set count as 6.
  if (graphType == 5 || graphType == 6) n -= (lowOutlierFlag == 0) + (highOutlierFlag == 0);
  return n;
}

int StatGraphRecord::BoxValue1(Real& out, int f) const {
  // A set low flag means an extra element at the front, so the type 5 value moves from element 1
  // to 2 unless f asks for the first one.
  const int k = graphType == 5 && lowOutlierFlag == 1 && f == 0 ? 2 : 1;
  return ResultValue(k, out);
}

int StatGraphRecord::BoxValue2(Real& out) const {
  return ResultValue(graphType == 5 || graphType == 6 ? 2 + lowOutlierFlag : 2, out);
}

int StatGraphRecord::BoxValue3(Real& out) const {
  return ResultValue(graphType == 5 || graphType == 6 ? 3 + lowOutlierFlag : 3, out);
}

int StatGraphRecord::BoxValue4(Real& out) const {
  return ResultValue(graphType == 5 || graphType == 6 ? 4 + lowOutlierFlag : 4, out);
}

int StatGraphRecord::BoxValue5(Real& out, int f) const {
  int k = 5;
  if (graphType == 5) k = 5 + lowOutlierFlag + highOutlierFlag;
  // With both flags set, type 6 reads element 6 for f = 0 and element 7 otherwise; type 5 reads 7
  // in both cases.
  if (graphType == 6) k = 5 + lowOutlierFlag + highOutlierFlag - (f == 0 ? 1 : 0);
  return ResultValue(k, out);
}

int StatGraphRecord::HasExtraValue(int which, int f) const {
  // Position of the side's extra value. With both flags set the high side gives element 7 for f =
  // 0 and 6 otherwise. MergedValue repeats this formula, so the two must change together.
  const int k = which == 0 ? (f != 0 ? 2 : 1) : 5 + lowOutlierFlag + (highOutlierFlag == 1 && f == 0 ? 1 : 0);
  Real extra;
  if (!ResultValue(k, extra)) return 0;
  const int32_t count = which == 0 ? lowOutlierCount : highOutlierCount;
  for (int i = 1; i <= count; ++i) {
    Real v;
    if (DataValue(i, v, which == 0 ? 0 : 1) && Equal(v, extra)) return 1;
  }
  return 0;
}

int32_t StatGraphRecord::XCount() const {
  // The extra value adds one only when it is not already among the outliers, matching the number
  // of positions XValue accepts for f = 1.
  return lowOutlierCount + (lowOutlierFlag && !HasExtraValue(0, 1) ? 1 : 0);
}

int32_t StatGraphRecord::YCount() const {
  return highOutlierCount + (highOutlierFlag && !HasExtraValue(1, 1) ? 1 : 0);
}

namespace {

// The values of one side with the extra value merged in front of the first
// greater value.
int MergedValue(const StatGraphRecord& r, int side, int i, Real& out, int f) {
  const uint8_t flag = side == 0 ? r.lowOutlierFlag : r.highOutlierFlag;
  const int32_t n = side == 0 ? r.lowOutlierCount : r.highOutlierCount;
  // Without an extra value, or when it equals an existing outlier, positions map straight to the
  // data so nothing appears twice.
  if (!flag || r.HasExtraValue(side, f)) return r.DataValue(i, out, side);
  if (i < 1 || i > n + 1) return 0;
  const int k = side == 0 ? (f != 0 ? 2 : 1) : 5 + r.lowOutlierFlag + (r.highOutlierFlag == 1 && f == 0 ? 1 : 0);
  Real v;
  const bool haveV = r.ResultValue(k, v);
  int j = 1;
  for (; j <= n; ++j) {
    Real x;
    if (!r.DataValue(j, x, side)) return 0;
    // Relies on ascending data. For 1, 4, 9 and extra value 5 the loop stops at j = 3: position 2
    // gives 4, position 3 gives 5 and position 4 gives element 3, which is 9. If no value is
    // greater, j ends at n + 1 and the extra value comes last.
    if (haveV && Greater(x, v)) break;
  }
  if (i == j) {
    if (!haveV) return 0;
    out = v;
    return 1;
  }
  return r.DataValue(i < j ? i : i - 1, out, side);
}

}  // namespace

int StatGraphRecord::XValue(int i, Real& out, int f) const { return MergedValue(*this, 0, i, out, f); }
int StatGraphRecord::YValue(int i, Real& out, int f) const { return MergedValue(*this, 1, i, out, f); }

int StatGraphLoadAll(StatGraphSet** set, int quiet, uint16_t* error, int fromProgram) {
  *set = new StatGraphSet{};
  // The builder receives ten allocated records, so all entries exist before it runs and can be
  // deleted if it fails.
  for (StatGraphRecord*& record : **set) record = new StatGraphRecord{};
  const uint16_t e = StatBuildGraphSet(*set, quiet == 0 ? 1 : 0, fromProgram);
  // Also written on success, as 0, so a quiet caller need not clear it first.
  if (quiet && error != nullptr) *error = e;
  if (e != 0) {
    StatGraphFreeAll(*set);
    *set = nullptr;
    return 0;
  }
  return 1;
}

void StatGraphFreeAll(StatGraphSet* set) {
  if (set == nullptr) return;
  for (StatGraphRecord* record : *set) delete record;
  delete set;
}

void StatGraphClearResults() {
  // The range is inclusive and covers 18 codes, two for each of nine graphs.
  for (uint32_t code = 0xE464; code <= 0xE475; ++code) StatSysVarDelete(static_cast<uint16_t>(code));
}

void StatGraphResetPrevReg() {
  StatPrevRegOff();
  StatGraphClearResults();
}

}  // namespace statcalc
