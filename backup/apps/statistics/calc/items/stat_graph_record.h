#pragma once
// StatGraphRecord: one statistics graph ready to draw (StatGraph1..9 and
// the Previous Reg graph): its settings, its formula and label texts, the
// box-plot values and the names of the lists that hold what is drawn, with
// the accessors the graph drawing reads values through. A graph set is ten
// records, entry i belonging to STATSYS record i; the graph-set builder
// (installed by the graph application) fills them.
//
// The lists belong to the builder; a record owns only its texts. Value
// accessors answer 1 and the value, or 0 (output unchanged) when the list
// or element is missing or a position is outside the counts. Positions are
// 1-based.

#include <array>
#include <cstdint>
#include <string>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

struct StatGraphRecord {
  uint8_t drawn = 0;
  uint16_t graphType = 0;
  int32_t mark = 0;
  int32_t formulaLength = 0;
  std::string formula;
  std::string label;
  bool hasLabel = false;
  std::array<Real, 10> boxValues{};
  int32_t lowOutlierCount = 0;
  int32_t highOutlierCount = 0;
  uint8_t lowOutlierFlag = 0;
  uint8_t highOutlierFlag = 0;
  Real halfBinWidth;
  char list1Folder[9] = {}, list1Name[9] = {};
  char list2Folder[9] = {}, list2Name[9] = {};
  char list3Folder[9] = {}, list3Name[9] = {};

  void SetFormulaText(const std::string& text);
  void SetTitle(const char* text);
  void SetResultList(const char* folder, const char* name);
  void SetDataList(const char* folder, const char* name);
  void FreeTexts();

  int ResultValue(int i, Real& out) const;
  int DataListValue(int i, Real& out) const;
  // which 0: x value i (1..low count); 1: y value i (1..high count).
  int DataValue(int i, Real& out, int which) const;
  int32_t ResultCount() const;
  int BoxValue1(Real& out, int f) const;
  int BoxValue2(Real& out) const;
  int BoxValue3(Real& out) const;
  int BoxValue4(Real& out) const;
  int BoxValue5(Real& out, int f) const;
  int HasExtraValue(int which, int f) const;
  int32_t XCount() const;
  int32_t YCount() const;
  int XValue(int i, Real& out, int f) const;
  int YValue(int i, Real& out, int f) const;
};

using StatGraphSet = std::array<StatGraphRecord*, 10>;

// Builds the ten records through the graph application's builder (the
// default answers "No StatGraph yet"). 1 with *set owned by the caller, 0
// when the builder failed (nothing owned); with quiet set the builder's
// error goes to *error.
int StatGraphLoadAll(StatGraphSet** set, int quiet, uint16_t* error, int fromProgram);
void StatGraphFreeAll(StatGraphSet* set);
// Deletes the graph results Sres11 .. Sres92.
void StatGraphClearResults();
// Previous Reg off, then the graph results deleted.
void StatGraphResetPrevReg();

}  // namespace statcalc
