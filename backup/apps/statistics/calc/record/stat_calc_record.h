#pragma once
// The unit of work of a statistics calculation: the lists it names (x, y
// and frequency, each by folder and item name), the calculation type and
// a fixed result area. Callers set the lists and the type, Calculate,
// StoreResults to publish the results as the result variables of folder
// "system" (and STATCALC), then DeleteWorkLists. LoadResults rebuilds a
// record from the published variables for display. ClearResults deletes
// every published result, so that the variables always hold the answers of
// exactly one calculation.
//
// Owns no heap memory; its work lists ("staHCALX", "staHCALY",
// "staHCALF" of "@APLWORK", made only when a list holds stored
// expressions) live in the store from a successful Calculate until
// DeleteWorkLists, and are deleted by a failing Calculate.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// Calculation types of the record.
enum StatCalcType : int16_t {
  kCalcOneVariable = 1,
  kCalcTwoVariable = 2,
  kCalcLinear = 3,
  kCalcMedMed = 4,
  kCalcQuadratic = 5,
  kCalcCubic = 6,
  kCalcQuartic = 7,
  kCalcLogarithmic = 8,
  kCalcExponential = 9,
  kCalcAbExponential = 10,
  kCalcPower = 11,
  kCalcSinusoidal = 12,
  kCalcLogistic = 13,
  kCalcMedBox = 20,
  kCalcModBox = 21,
};

constexpr int kStatResultSlots = 18;

struct StatCalcRecord {
  char xFolder[9] = {};
  char xName[9] = {};
  char yFolder[9] = {};
  char yName[9] = {};
  char freqFolder[9] = {};
  char freqName[9] = {};
  int16_t calcType = 0;
  int16_t optionFlags = 0;
  uint8_t freqIsOne = 1;
  Real results[kStatResultSlots];
  uint8_t resultsPresent = 0;
  // Filled by LoadResults for the test kinds (layouts B, C and D).
  uint8_t loadedOption = 0;
  uint8_t loadedPooled = 0;
  int32_t loadedAlternative = 0;
  // Setup flag 2 (angle unit) of the last Calculate or CalcResiduals, which
  // read it themselves; 1 radians.
  int angleUnit = 1;
  // The frame the last linear or polynomial fit was solved in (x and y less
  // fitShiftX and fitShiftY, coefficients from the constant up), kept for
  // the residual list: at x clustered far from 0 the shown coefficients
  // cancel. fitFrameDegree 0: no frame.
  int fitFrameDegree = 0;
  Real fitShiftX, fitShiftY;
  Real fitFrame[5];

  StatListRef XList() const { return {xFolder, xName}; }
  StatListRef YList() const { return {yFolder, yName}; }
  StatListRef FreqList() const { return {freqFolder, freqName}; }

  // A missing text, or one over 8 bytes, is stored empty.
  void SetXList(const char* folder, const char* name, uint8_t clear);
  void SetYList(const char* folder, const char* name, uint8_t clear);
  void SetFreqList(const char* folder, const char* name, uint8_t freqOne, uint8_t clear);
  void SetCalcType(int16_t type, uint8_t clear);

  void ClearResults();
  uint16_t Calculate(uint8_t clear);
  uint16_t StoreResults();
  uint16_t LoadResults();

  uint16_t WorkList(int role, int mode);
  uint16_t PrepareWorkLists(int16_t type);
  void DeleteWorkLists();

  uint16_t CalcOneVariable(uint8_t tolerant);
  uint16_t CalcTwoVariable();
  uint16_t CalcPolyRegression(int degree);
  uint16_t CalcLinearisedRegression(int16_t type);
  uint16_t CalcMedMed();
  uint16_t CalcSinRegression();
  uint16_t CalcLogisticRegression();
  uint16_t CalcBoxPlot(uint8_t withOutliers);

  // The fitted value of the record's regression at x (types 3 to 13; any
  // other type gives x); an error value that arises stays in the result.
  Real EvaluateFit(const Real& x) const;
  // With compute non-zero and a regression's results present: the list
  // `residual` of y - ŷ over the record's lists. 0, or 4 / 1, after which
  // every published result is taken back.
  uint16_t CalcResiduals(uint8_t compute);
  // y - ŷ at one point: in the fit's frame where one is kept, else through
  // EvaluateFit.
  Real FittedResidual(const Real& x, const Real& y) const;

  // Stores the fitted formula as graph function y<n> of "system" (n = 0
  // or no regression: nothing to do). 1 on success or nothing to do, 0 on
  // failure.
  int CopyFormulaToGraph(int n) const;

  // True when the value's error code (handed out) is 1 or 4.
  static bool IsFatalResult(const Real& value, uint16_t* code);
};

// 2 when bits 8 to 10 of the flags hold 1, 3 when they hold 2, else 1.
int StatAlternativeCode(uint32_t optionFlags);

}  // namespace statcalc
