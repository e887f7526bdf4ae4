#pragma once
// One graph on a GraphView's item stack: its texts in token form, its kind,
// flags and line style, the list count of a list-valued function, and the
// integral shading bounds. The item keeps its own copies of its texts.

#include <cstdint>
#include <memory>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"

// Flag bits of an item.
enum GraphItemFlag : std::uint32_t {
  kItemParam = 0x01,        // with kItemPolar: parametric
  kItemPolarNumbered = 0x02,
  kItemOwnsText = 0x08,
  kItemGreater = 0x10,
  kItemOrEqual = 0x20,
  kItemIntegral = 0x40,
  kItemShaded = 0x80,
  kItemY = 0x100,
  kItemX = 0x200,
  kItemPolar = 0x400,
  kItemPoints = 0x800,
  kItemConic = 0x1000,
  kItemList = 0x2000,
  kItemCondition = 0x4000,
  kItemOwnsStat = 0x10000,
  kItemPiecewise = 0x20000,
  kItemTrigToExp = 0x40000,
};
inline constexpr std::uint32_t kItemKindBits = 0x703;

// The flag word of a graph function of a plot kind (3123..3134); 0 for any
// other code.
std::uint32_t GraphFlagsForKind(int kind);

struct GraphPlotItem {
  std::string text;
  std::string secondText;
  // A conic item's relation text (its equation in the conic's form).
  std::string caption;
  int count = 1;
  int value = 0;
  int number = 0;
  int sourceKind = 0;
  int mark = 0;
  int lineStyle = 0;
  std::uint32_t flags = 0;
  std::uint16_t kindWord = 0;
  int extraFlags = 0;
  std::uint16_t shadingState = 0;
  // A statistics item: its graph's record (points, boxes, histograms;
  // owned, flag 0x10000) and the label shown as its formula.
  std::unique_ptr<statcalc::StatGraphRecord> stat;
  std::string display;
  // Integral shading item: the larger and the smaller bound.
  BcdReal upperBound{};
  BcdReal lowerBound{};

  int Kind() const { return kindWord & 0xFF; }
  int ReadoutKind() const { return kindWord >> 8; }
  bool IsParametric() const { return (flags & (kItemPolar | kItemParam)) == (kItemPolar | kItemParam); }
  bool IsInequality() const { return (flags & kItemShaded) != 0; }

  // A y=f(x) (0x100), x=f(y) (0x200) or r=f(theta) (0x400) item; the text
  // is compiled and probed for a list result, and the condition,
  // piecewise and trigToExp marks are read from it.
  static std::unique_ptr<GraphPlotItem> FromText(std::uint32_t flags, const char* text, int number, int lineStyle);
  // A parametric item: list-valued only when both texts are lists of the
  // same size.
  static std::unique_ptr<GraphPlotItem> FromTexts(std::uint32_t flags, const char* xText, const char* yText,
                                                  int number, int lineStyle);
  // A sequence item: the rows of SqResult for sequence n (1..3) of the
  // kind (3136..3140); value the columns per sequence, modeBit its column
  // offset (extra flag 0x01), joined extra flag 0x02; source kind 22.
  static std::unique_ptr<GraphPlotItem> SequenceItem(const char* text, int n, int kind, bool modeBit, int value,
                                                     bool joined);
  // Items that plot the rows of the number table FResult: source kind 20
  // when joined (the function is drawn too), else 21; mark 5; the count is
  // the table's row count; extra flag 0x04 when setup flag 22 is on.
  static std::unique_ptr<GraphPlotItem> TableItem(bool joined, std::uint32_t flags, const char* text, int number,
                                                  int lineStyle);
  // The shading of an integral: a y=f(x) item with its own copy of the
  // text, flags 0x168, line style 9, shading between the two bounds (kept
  // larger first, in whatever order they come).
  static std::unique_ptr<GraphPlotItem> IntegralItem(const char* text, const BcdReal& bound1, const BcdReal& bound2);
  // One statistics graph: types 1..6 and 8 become point items that keep
  // the record (source kind = the type); NDist (7) and the regression
  // graphs (9..19) become y=f(x) items of the record's formula, the record
  // freed. Null for any other type or a formula that does not tokenise.
  static std::unique_ptr<GraphPlotItem> StatItem(std::unique_ptr<statcalc::StatGraphRecord> record);
  // Point a of a statistics point item (1-based, as the drawing and the
  // trace count them): x and y; boxes give y 0. false when missing.
  bool StatPoint(int a, BcdReal* x, BcdReal* y) const;
  // A modified box plot's points below its low whisker (minX and the low
  // outliers); 0 for other items.
  int StatLowPointCount() const;
  static std::unique_ptr<GraphPlotItem> TableParamItem(bool joined, std::uint32_t flags, const char* xText,
                                                       const char* yText, int number, int lineStyle);
};

// The rows of a matrix item, 0 when it is missing or no matrix.
int GraphMatrixRows(const char* folder, const char* name);

// The variable of r=f(theta), as formula texts spell it.
inline constexpr char kGraphThetaName[] = "\xED\x6E";

// The independent variable of an item ("x", "y", "t" or theta).
const char* GraphItemVariable(const GraphPlotItem& item);
