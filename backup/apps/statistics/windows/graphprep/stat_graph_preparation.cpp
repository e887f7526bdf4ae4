/*
 * Turns the settings of graphs 0 to 9 into graph records and the lists they plot; graph 0 is the
 * previous regression. A first pass makes the input lists usable and gathers the x range and one
 * common histogram interval; after an optional confirmation, a second pass computes each graph and
 * then fits an automatic view. FirstPass carries the data between them, but the histogram interval
 * goes through system variables and is read back after the confirmation. A preparation error in
 * graphs 1 to 9 ends the run, while one in graph 0 just leaves it undrawn. Work lists are deleted
 * after every run, result lists before it and again on error.
 */
#include "backup/apps/statistics/windows/graphprep/stat_graph_preparation.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/descriptive/stat_normal_scores.h"
#include "backup/apps/statistics/calc/descriptive/stat_one_var.h"
#include "backup/apps/statistics/calc/items/stat_formula_text.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_prepare_list.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/apps/statistics/windows/graphprep/stat_box_outliers.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"
#include "backup/apps/statistics/windows/graphprep/stat_histogram.h"
#include "backup/apps/statistics/windows/graphprep/stat_interval_dialog.h"
#include "backup/core/stat_items.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace statwin {

using statcalc::Real;
using statcalc::StatGraphRecord;
using statcalc::StatGraphSetting;
using statcalc::StatListRef;

namespace {

constexpr const char* kWorkFolder = "@APLWORK";
constexpr const char* kSystemFolder = "system";
constexpr uint16_t kVarHStart = 0xE494, kVarHStep = 0xE495;
constexpr uint16_t kVarXmin = 0xE41A, kVarXmax = 0xE41B, kVarXdot = 0xE41D;
constexpr uint16_t kVarYmin = 0xE41E, kVarYmax = 0xE41F, kVarYdot = 0xE4D0;
// Base of a run of coefficient codes: coefficient i is read at this code plus i, so five
// coefficients reach 0xE48A.
constexpr uint16_t kVarACoef = 0xE486;

bool IsHistogram(int type) { return type == 4 || type == 8; }
bool IsBox(int type) { return type == 5 || type == 6; }
// Subtracting 6 from these types gives the calculation kind, so 9..19 map to 3..13.
// PrepareRegression and PreviousRegCoefficients both depend on that offset.
bool IsRegression(int type) { return type >= 9 && type <= 19; }

// The lists one graph reads during the pass: a work list when its list had
// to be converted, otherwise the graph's own list.
struct WorkLists {
  // Each buffer holds eight characters and the terminator. Names stay empty for roles the graph
  // does not use, and an empty frequency name is what HasFrequency tests.
  char xFolder[9] = {}, xName[9] = {};
  char yFolder[9] = {}, yName[9] = {};
  char fFolder[9] = {}, fName[9] = {};
  StatListRef X() const { return {xFolder, xName}; }
  StatListRef Y() const { return {yFolder, yName}; }
  StatListRef F() const { return {fFolder, fName}; }
  bool HasFrequency() const { return fName[0] != '\0'; }
};

void CopyName(char out[9], const char* text) {
  std::snprintf(out, 9, "%s", text);
}

// One role made usable: the work list when one was made, else the source.
uint16_t PrepareRole(const char* folder, const char* name, const char* workName, char outFolder[9],
                     char outName[9]) {
  // The flag tells which list to use afterwards: when it stays 0, the graph reads its source list
  // directly and the work name is not recorded.
  int converted = 0;
  const uint16_t e = statcalc::StatPrepareRealList({folder, name}, {kWorkFolder, workName}, &converted);
  if (e != 0) return e;
  CopyName(outFolder, converted ? kWorkFolder : folder);
  CopyName(outName, converted ? workName : name);
  return 0;
}

// Fills w with the lists that this graph type reads and checks their lengths where the type needs
// it. Roles are prepared in the order x, y, frequency, and the first failure is returned with the
// later roles still empty.
uint16_t CopyLists(int g, const StatGraphSetting& s, int type, WorkLists& w) {
  char wx[9], wy[9], wf[9];
  StatGraphWorkListNames(g, wx, wy, wf, true);
  // A frequency name of "1" counts as no list, just like an empty name.
  const bool frequencyNamed = s.freqName[0] != '\0' && std::strcmp(s.freqName, "1") != 0;
  const bool takesY = type == 1 || type == 2 || IsRegression(type);
  const bool takesFrequency = type != 3 && type != 18 && type != 19;
  if (uint16_t e = PrepareRole(s.xFolder, s.xName, wx, w.xFolder, w.xName)) return e;
  if (takesY) {
    if (uint16_t e = PrepareRole(s.yFolder, s.yName, wy, w.yFolder, w.yName)) return e;
  }
  // Types 1 and 2 need just one element in each list, as PrepareScatter cuts the longer one; types
  // 18 and 19 need equal lengths. Lengths 5 and 7 therefore pass for type 1 but give error 9 for
  // type 18.
  if (type == 1 || type == 2 || type == 18 || type == 19) {
    const int32_t nx = statcalc::StatListLength(w.X()), ny = statcalc::StatListLength(w.Y());
    if (nx <= 0 || ny <= 0) return 9;
    if ((type == 18 || type == 19) && nx != ny) return 9;
  }
  if (takesFrequency && frequencyNamed) {
    // An empty or unreadable frequency list is dropped here without an error, since PrepareScatter
    // does not read frequencies. For other types that take one, the same list goes on to
    // PrepareRole, whose error stops the graph.
    if ((type == 1 || type == 2) && statcalc::StatListLength({s.freqFolder, s.freqName}) <= 0) return 0;
    if (uint16_t e = PrepareRole(s.freqFolder, s.freqName, wf, w.fFolder, w.fName)) return e;
  }
  return 0;
}

// Goes through all ten slots whether or not they were used, and ignores the deletion results, so
// an absent list does not disturb the cleanup.
void DeleteWorkLists() {
  for (int g = 0; g <= 9; ++g) {
    char x[9], y[9], f[9];
    StatGraphWorkListNames(g, x, y, f, true);
    McsDeleteItem(kWorkFolder, x);
    McsDeleteItem(kWorkFolder, y);
    McsDeleteItem(kWorkFolder, f);
  }
}

void DeleteAll() {
  DeleteWorkLists();
  for (int g = 0; g <= 9; ++g) {
    char a[9], b[9];
    StatGraphResultListNames(g, a, b);
    McsDeleteItem(kSystemFolder, a);
    McsDeleteItem(kSystemFolder, b);
  }
}

uint16_t WriteResultList(const char* name, const std::vector<Real>& values) {
  return statcalc::StatWriteRealList({kSystemFolder, name}, values);
}

// Gives the record the names of its own two result lists. It has to run before a list is written,
// because the writers take list1Name and list2Name from the record.
void PointRecordAtResults(int g, StatGraphRecord& record) {
  char a[9], b[9];
  StatGraphResultListNames(g, a, b);
  record.SetResultList(kSystemFolder, a);
  record.SetDataList(kSystemFolder, b);
}

uint16_t PrepareScatter(int g, const WorkLists& w, StatGraphRecord& record) {
  std::vector<Real> x, y;
  if (uint16_t e = statcalc::StatReadList(w.X(), x)) return e;
  if (uint16_t e = statcalc::StatReadList(w.Y(), y)) return e;
  // Points exist only where both coordinates do: 5 x values and 7 y values give 5 points, and the
  // last two y values are dropped.
  const size_t n = std::min(x.size(), y.size());
  x.resize(n);
  y.resize(n);
  PointRecordAtResults(g, record);
  if (WriteResultList(record.list1Name, x) != 0 || WriteResultList(record.list2Name, y) != 0) return 4;
  return 0;
}

// Counts one histogram into left edges (list 1) and counts (list 2). The upper limit is the
// largest maximum among the histograms of the first pass, not just this graph's own.
uint16_t PrepareHistogram(int g, const WorkLists& w, const Real& upper, StatGraphRecord& record, int* binCount) {
  PointRecordAtResults(g, record);
  Real start, step;
  // The interval is read from the system variables rather than from FirstPass, so values set
  // during the confirmation, or already stored when the view is not automatic, are the ones used.
  if (!StatSysVarGetReal(kVarHStart, start.v) || !StatSysVarGetReal(kVarHStep, step.v)) return 4;
  record.halfBinWidth = step / Real::Int(2);
  std::vector<Real> x, f;
  if (uint16_t e = statcalc::StatReadList(w.X(), x)) return e;
  if (w.HasFrequency()) {
    if (uint16_t e = statcalc::StatReadList(w.F(), f)) return e;
  }
  StatHistogramBins bins;
  if (uint16_t e = StatHistogramCount(x, f, start, step, upper, bins)) return e;
  if (WriteResultList(record.list1Name, bins.leftEdges) != 0 || WriteResultList(record.list2Name, bins.counts) != 0) {
    return 4;
  }
  *binCount = static_cast<int>(bins.leftEdges.size());
  return 0;
}

// Passes the lists to a calculation record. Without a usable frequency list the folder and name
// are empty and the next argument is 1 instead of 0.
void SetCalcLists(statcalc::StatCalcRecord& calc, const WorkLists& w, bool withFrequency) {
  calc.SetXList(w.xFolder, w.xName, 0);
  calc.SetYList(w.yFolder, w.yName, 0);
  const bool useFrequency = withFrequency && w.HasFrequency();
  calc.SetFreqList(useFrequency ? w.fFolder : "", useFrequency ? w.fName : "", useFrequency ? 0 : 1, 0);
}

// Runs the box calculation, copies its first ten results into the record and writes the box's
// corner values as list 1. Type 6 also writes its outliers as list 2.
uint16_t PrepareBox(int g, int type, const WorkLists& w, StatGraphRecord& record) {
  statcalc::StatCalcRecord calc;
  SetCalcLists(calc, w, true);
  calc.SetCalcType(type == 5 ? statcalc::kCalcMedBox : statcalc::kCalcModBox, 0);
  uint16_t e = calc.Calculate(0);
  // The calculation's own work lists go before the error check, so a failed calculation leaves
  // none behind; the results are still read from calc afterwards.
  calc.DeleteWorkLists();
  if (e != 0) return e;
  PointRecordAtResults(g, record);
  for (int i = 0; i < 10; ++i) record.boxValues[static_cast<size_t>(i)] = calc.results[i];
  // Result 10 is not used as a number: its first two bytes are the low and high outlier flags.
  record.lowOutlierFlag = calc.results[10].v.bytes[0];
  record.highOutlierFlag = calc.results[10].v.bytes[1];
  // Results 1 and 7 are the data's extremes, and 8 and 9 the fences passed to StatBoxOutliers. The
  // extremes themselves are therefore not listed as outliers.
  const Real minX = calc.results[1], maxX = calc.results[7];
  if (type == 6) {
    std::vector<Real> x;
    if ((e = statcalc::StatReadList(w.X(), x)) != 0) return e;
    StatBoxOutlierList outliers;
    if ((e = StatBoxOutliers(x, minX, maxX, calc.results[8], calc.results[9], outliers)) != 0) return e;
    record.lowOutlierCount = outliers.lowCount;
    record.highOutlierCount = outliers.highCount;
    if (WriteResultList(record.list2Name, outliers.values) != 0) return 4;
  }
  // The list holds five to seven ascending positions, depending on the flags. With only the low
  // flag set it is results 1, 2, 3, 4, 5, 7, and boxValues[6] is zeroed because no high entry
  // exists; a reader of the list must use the flags to tell the entries apart.
  std::vector<Real> box{minX};
  if (record.lowOutlierFlag) {
    box.push_back(calc.results[2]);
  } else {
    record.boxValues[2] = Real::Int(0);
  }
  box.push_back(calc.results[3]);
  box.push_back(calc.results[4]);
  box.push_back(calc.results[5]);
  if (record.highOutlierFlag) {
    box.push_back(calc.results[6]);
  } else {
    record.boxValues[6] = Real::Int(0);
  }
  box.push_back(maxX);
  return WriteResultList(record.list1Name, box) != 0 ? 4 : 0;
}

uint16_t PrepareNormalCurve(int g, const WorkLists& w, StatGraphRecord& record) {
  statcalc::StatCalcRecord calc;
  SetCalcLists(calc, w, true);
  calc.SetCalcType(statcalc::kCalcOneVariable, 0);
  const uint16_t e = calc.Calculate(0);
  calc.DeleteWorkLists();
  if (e != 0) return e;
  PointRecordAtResults(g, record);
  return statcalc::StatNormalCurveText(calc, record);
}

// The coefficients of the last published regression of kind t; false when
// the last calculation was of another kind or a coefficient is missing.
bool PreviousRegCoefficients(Real coefficients[5], int t) {
  // The kind test comes first because the coefficient variables carry no mark of their own saying
  // which regression filled them.
  if (t < 3 || t > 13 || static_cast<int>(StatCalcStateKind()) != t) return false;
  // Two coefficients unless the kind needs more: kind 7, which is graph type 13, reads five.
  // Entries past the count are left as the caller had them.
  int count = 2;
  if (t == 5 || t == 13) count = 3;
  if (t == 6 || t == 12) count = 4;
  if (t == 7) count = 5;
  for (int i = 0; i < count; ++i) {
    if (!StatSysVarGetReal(static_cast<uint16_t>(kVarACoef + i), coefficients[i].v)) return false;
  }
  return true;
}

// Produces the formula text for the curve. Unlike the other types it points the record at the
// input lists themselves, so FitView later takes the y range from the y data.
uint16_t PrepareRegression(int g, int type, const WorkLists& w, StatGraphRecord& record) {
  record.SetResultList(w.xFolder, w.xName);
  record.SetDataList(w.yFolder, w.yName);
  Real coefficients[5];
  // Graph 0 does not calculate anything; it reuses the published coefficients and gives error 33
  // when they are not of the graph's kind.
  if (g == 0) {
    if (!PreviousRegCoefficients(coefficients, type - 6)) return 33;
  } else {
    statcalc::StatCalcRecord calc;
    SetCalcLists(calc, w, type != 18 && type != 19);
    calc.SetCalcType(static_cast<int16_t>(type - 6), 0);
    const uint16_t e = calc.Calculate(0);
    calc.DeleteWorkLists();
    if (e != 0) return e;
    for (int i = 0; i < 5; ++i) coefficients[i] = calc.results[i];
  }
  statcalc::StatRegFormulaText(type, coefficients, record);
  return 0;
}

// Fills the fields common to all types, then hands over to the routine for the type. An unknown
// type gives 22, and binCount is written only for histograms.
uint16_t PrepareGraph(int g, const StatGraphSetting& s, int type, StatGraphRecord& record, const WorkLists& w,
                      const Real& histogramMax, int* binCount) {
  record.drawn = s.on;
  record.graphType = static_cast<uint16_t>(type);
  record.mark = IsHistogram(type) ? 1 : s.mark;
  switch (type) {
    case 1:
    case 2:
      return PrepareScatter(g, w, record);
    case 3:
      PointRecordAtResults(g, record);
      return statcalc::StatNormalScores(w.X(), {record.list1Folder, record.list1Name},
                                        {record.list2Folder, record.list2Name});
    case 4:
    case 8:
      return PrepareHistogram(g, w, histogramMax, record, binCount);
    case 5:
    case 6:
      return PrepareBox(g, type, w, record);
    case 7:
      return PrepareNormalCurve(g, w, record);
    default:
      if (IsRegression(type)) return PrepareRegression(g, type, w, record);
      return 22;
  }
}

// Stores min and max of one axis with its pixel step; the old minimum
// comes back when the maximum cannot be stored.
uint16_t SetViewRange(const Real& min, const Real& max, bool xAxis) {
  // Both ends are checked before either is stored, so a value out of range leaves the axis
  // untouched.
  if (uint16_t e = StatGraphCheckRange(min)) return e;
  if (uint16_t e = StatGraphCheckRange(max)) return e;
  const uint16_t minCode = xAxis ? kVarXmin : kVarYmin, maxCode = xAxis ? kVarXmax : kVarYmax;
  Real oldMin;
  const bool hadMin = StatSysVarGetReal(minCode, oldMin.v) != 0;
  if (!StatSysVarSetReal(minCode, min.v)) return 4;
  if (!StatSysVarSetReal(maxCode, max.v)) {
    if (hadMin) StatSysVarSetReal(minCode, oldMin.v);
    return 4;
  }
  // The step is the span over 154 horizontally or 76 vertically; an x axis from 0 to 15.4 gets a
  // step of 0.1.
  const Real dot = (max - min) / Real::Int(xAxis ? 154 : 76);
  if (!StatSysVarSetReal(xAxis ? kVarXdot : kVarYdot, dot.v)) return 4;
  return 0;
}

// A running minimum and maximum. The two values mean nothing until any is true, so users test that
// flag first.
struct Range {
  bool any = false;
  Real min, max;
  void Add(const Real& lo, const Real& hi) {
    if (!any || statcalc::Less(lo, min)) min = lo;
    if (!any || statcalc::Greater(hi, max)) max = hi;
    any = true;
  }
};

// A list that cannot be read or has no minimum and maximum adds nothing, which lets the fit go on
// with the other graphs.
void AddListRange(const StatListRef& list, Range& range) {
  std::vector<Real> v;
  if (statcalc::StatReadList(list, v) != 0) return;
  Real lo, hi;
  if (statcalc::StatListMinMax(v, lo, hi) == 0) range.Add(lo, hi);
}

// Fits x from the collected range and y from the prepared results of graphs 1 to 9, so it must run
// after the second pass has written them and before the work lists are deleted, as regressions may
// still refer to those. Graph 0 does not influence the view.
uint16_t FitView(const Range& x, statcalc::StatGraphSet& records) {
  if (statcalc::Equal(x.min, x.max)) return 53;
  // A tenth of the span is added at each end: data from 0 to 50 gives a window from -5 to 55.
  // Equal ends are refused above because the span would be zero.
  const Real dx = (x.max - x.min) / Real::Int(10);
  if (uint16_t e = SetViewRange(x.min - dx, x.max + dx, true)) return e;
  Range y;
  for (int g = 1; g <= 9; ++g) {
    const StatGraphRecord& r = *records[static_cast<size_t>(g)];
    if (!r.drawn) continue;
    const int type = r.graphType;
    if (type == 1 || type == 2 || type == 3 || IsRegression(type)) {
      AddListRange({r.list2Folder, r.list2Name}, y);
    } else if (IsHistogram(type)) {
      Range counts;
      AddListRange({r.list2Folder, r.list2Name}, counts);
      // Zero is added first so that the base line of the bars is in view: counts from 3 to 8 give
      // 0 to 8 before the margin. The normal curve's peak below is treated alike.
      if (counts.any) y.Add(Real::Int(0), Real::Int(0)), y.Add(counts.min, counts.max);
    } else if (type == 7) {
      Real peak;
      if (r.ResultValue(1, peak)) y.Add(Real::Int(0), Real::Int(0)), y.Add(peak, peak);
    }
  }
  // Box plots add no y range, so with nothing but boxes the y window is left as it was.
  if (!y.any) return 0;
  if (statcalc::Equal(y.min, y.max)) return 53;
  // The vertical margin is a fifth of the span, so 0 to 10 becomes -2 to 12.
  const Real dy = (y.max - y.min) / Real::Int(5);
  return SetViewRange(y.min - dy, y.max + dy, false);
}

// StatGraph1..9 by their message texts; Previous Reg by its formula, put
// into token form and back so that it reads as the calculator shows it
// (as typed when the conversion fails).
void Label(int g, StatGraphRecord& record) {
  if (g >= 1) {
    const char* text = SysMessageText(555 + g);
    // The fallback text is a temporary that lives until the SetTitle call ends.
    record.SetTitle(text != nullptr ? text : ("StatGraph" + std::to_string(g)).c_str());
  } else if (!record.formula.empty()) {
    const std::string typed = "y=" + record.formula;
    std::vector<char> tokens(kTokLineBytes + 1, '\0');
    std::vector<char> shown(kTokLineBytes + 1, '\0');
    const bool converted = TokTextToTokens(typed.c_str(), tokens.data(), nullptr, nullptr) == 0 &&
                           TokTokensToText(tokens.data(), shown.data(), nullptr) == 0 && shown[0] != '\0';
    record.SetTitle(converted ? shown.data() : typed.c_str());
  }
}

// The first pass: lists made usable, the x ranges and the histogram interval.
struct FirstPass {
  // Indexed by graph number. Settings are kept so that the second pass uses exactly what the first
  // one loaded; a graph that is off keeps type 0 and empty lists.
  std::array<StatGraphSetting, 10> settings;
  std::array<int, 10> types{};
  std::array<WorkLists, 10> work;
  Range xRange;
  bool histogram = false;
  Real histogramMax, histogramStart, histogramStep;
};

// Goes through the ten settings, prepares their lists and collects the ranges. Each record starts
// undrawn, and graphs 1 to 9 are marked drawn later by PrepareGraph.
uint16_t RunFirstPass(statcalc::StatGraphSet& records, FirstPass& p) {
  for (int g = 0; g <= 9; ++g) {
    StatGraphSetting& s = p.settings[static_cast<size_t>(g)];
    if (s.Load(static_cast<uint32_t>(g)) > 0) s.SetDefaults();
    StatGraphRecord& record = *records[static_cast<size_t>(g)];
    record.drawn = 0;
    if (!s.on) continue;
    const int type = s.graphType;
    p.types[static_cast<size_t>(g)] = type;
    // Histograms and box plots are refused with 51 when either axis is logarithmic. This comes
    // before the graph 0 exception, so it ends the run for any slot.
    if ((IsHistogram(type) || IsBox(type)) && (StatGraphXLog() || StatGraphYLog())) return 51;
    WorkLists& w = p.work[static_cast<size_t>(g)];
    const uint16_t e = CopyLists(g, s, type, w);
    // For graph 0 the drawn field records whether its lists were usable, and RunPass tests it
    // later. Its data stays out of the x range.
    if (g == 0) {
      record.drawn = e == 0 ? 1 : 0;
      continue;
    }
    if (e != 0) return e;
    std::vector<Real> x;
    if (uint16_t r = statcalc::StatReadList(w.X(), x)) return r;
    Real lo, hi;
    if (uint16_t r = statcalc::StatListMinMax(x, lo, hi)) return r;
    if (IsHistogram(type)) {
      // The common interval takes the lowest floored minimum, the smallest step and the largest
      // maximum. Data of 2.3 to 9 and 4.5 to 20 give start 2 and maximum 20. Histograms stay out
      // of xRange here because their right edge depends on the bin count, known after the second
      // pass.
      const Real floorMin = statcalc::Floor(lo);
      const Real step = StatGraphHistogramStep(floorMin, hi);
      if (!p.histogram || statcalc::Greater(hi, p.histogramMax)) p.histogramMax = hi;
      if (!p.histogram || statcalc::Less(floorMin, p.histogramStart)) p.histogramStart = floorMin;
      if (!p.histogram || statcalc::Less(step, p.histogramStep)) p.histogramStep = step;
      p.histogram = true;
    } else {
      p.xRange.Add(lo, hi);
    }
  }
  return 0;
}

uint16_t RunPass(statcalc::StatGraphSet& records, const StatGraphPrepOptions& options, bool* cancelled) {
  FirstPass p;
  if (uint16_t e = RunFirstPass(records, p)) return e;
  if (p.histogram) {
    // The proposed interval is stored before the confirmation callback runs, and only for an
    // automatic view; otherwise the stored interval is left alone.
    if (options.automatic) {
      if (!p.histogramStart.IsFinite() || !p.histogramStep.IsFinite()) return 51;
      if (!StatSysVarSetReal(kVarHStart, p.histogramStart.v) || !StatSysVarSetReal(kVarHStep, p.histogramStep.v)) {
        return 4;
      }
    }
    if (options.confirmInterval != nullptr) {
      const int end = options.confirmInterval(options.fromProgram);
      // Only 1002 continues. Any other result switches all records off; 1167 returns 134 and so
      // takes the caller's error path, while the rest return 0 with just the cancelled flag set.
      if (end != 1002) {
        *cancelled = true;
        for (StatGraphRecord* r : records) r->drawn = 0;
        StatGraphNotify();
        return end == 1167 ? 134 : 0;
      }
    }
  }
  int prepared = 0;
  for (int g = 0; g <= 9; ++g) {
    const StatGraphSetting& s = p.settings[static_cast<size_t>(g)];
    StatGraphRecord& record = *records[static_cast<size_t>(g)];
    if (!s.on || (g == 0 && !record.drawn)) continue;
    int bins = 0;
    const int type = p.types[static_cast<size_t>(g)];
    const uint16_t e = PrepareGraph(g, s, type, record, p.work[static_cast<size_t>(g)], p.histogramMax, &bins);
    if (e != 0) {
      // Graph 0 is optional, so its failure is swallowed and it is not counted as prepared.
      if (g != 0) return e;
      record.drawn = 0;
      continue;
    }
    ++prepared;
    Label(g, record);
    if (options.automatic && IsHistogram(type)) {
      Real start, step;
      StatSysVarGetReal(kVarHStart, start.v);
      StatSysVarGetReal(kVarHStep, step.v);
      // A histogram spans its bins, not its data: start 0, step 5 and 4 bins add 0 to 20.
      p.xRange.Add(start, start + Real::Int(bins) * step);
    }
  }
  if (options.automatic && p.xRange.any) {
    if (uint16_t e = FitView(p.xRange, records)) return e;
  }
  // With no graph prepared the run still succeeds when functions are to be graphed; otherwise it
  // returns 50.
  if (prepared == 0 && !options.graphFunctions) return 50;
  return 0;
}

}  // namespace

bool StatGraphWorkListNames(int g, char x[9], char y[9], char frequency[9], bool keepFrequency) {
  if (g < 0 || g > 9) return false;
  std::snprintf(x, 9, "sta_WKX%d", g);
  std::snprintf(y, 9, "sta_WKY%d", g);
  if (keepFrequency) {
    std::snprintf(frequency, 9, "sta_WKF%d", g);
  } else {
    frequency[0] = '\0';
  }
  return true;
}

void StatGraphResultListNames(int g, char list1[9], char list2[9]) {
  // Graph 0, like any number out of range, gets fixed names. The others take two consecutive
  // variable codes each, so graph 3 uses 0xE468 and 0xE469.
  if (g <= 0 || g > 9) {
    std::snprintf(list1, 9, "sta_HX0");
    std::snprintf(list2, 9, "sta_HY0");
    return;
  }
  StatSysVarName(static_cast<uint16_t>(0xE464 + 2 * (g - 1)), list1);
  StatSysVarName(static_cast<uint16_t>(0xE465 + 2 * (g - 1)), list2);
}

// Wraps the pass in its setup and cleanup. Old lists and results go first so that the pass starts
// from an empty state, and the busy clock is stopped before an error is shown.
uint16_t StatGraphPreparation(statcalc::StatGraphSet& records, const StatGraphPrepOptions& options,
                              bool* cancelled) {
  *cancelled = false;
  StatGraphSetAutoView(0);
  DeleteAll();
  statcalc::StatGraphClearResults();
  SysBusyClockStart();
  const uint16_t e = RunPass(records, options, cancelled);
  DeleteWorkLists();
  SysBusyClockStop();
  if (e != 0) {
    DeleteAll();
    statcalc::StatGraphClearResults();
    if (options.showErrors) {
      AppShowError(e, 0);
      StatGraphNotify();
    }
    // This happens even when errors are not shown, so a failed run leaves no record marked as
    // drawn.
    for (StatGraphRecord* r : records) r->drawn = 0;
    *cancelled = true;
  }
  return e;
}

// Entry for callers that hold the records as an untyped pointer, which must point to a
// StatGraphSet; null gives 22. The cancelled flag is not passed on, so a cancelled interval dialog
// that returns 0 is visible only in the records, all of them undrawn.
uint16_t StatBuildGraphSetFromSettings(void* graphRecords, int showErrors, int fromProgram) {
  if (graphRecords == nullptr) return 22;
  auto& records = *static_cast<statcalc::StatGraphSet*>(graphRecords);
  StatGraphPrepOptions options;
  options.automatic = StatGraphViewIsAutomatic();
  options.graphFunctions = StatSysGraphFlag();
  options.confirmInterval = StatRunIntervalDialog;
  options.showErrors = showErrors;
  options.fromProgram = fromProgram;
  bool cancelled = false;
  return StatGraphPreparation(records, options, &cancelled);
}

}  // namespace statwin
