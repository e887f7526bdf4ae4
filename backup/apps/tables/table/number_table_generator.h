#pragma once
// The number table's contents: the column sources (the selected graph
// functions of the active sheet of the kind setup flag 31 names) and the
// matrix item FResult of folder "system" that generation fills, one row per
// value of the independent variable, from the range FStart, FEnd, FStep or
// from a list, with the derivative columns when setup flag 22 is on. The
// number table window owns one and shows FResult.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_plot_item.h"

inline constexpr int kTableMaxSources = 32;
inline constexpr int kTableMaxRows = 9999;

class NumberTableGenerator {
 public:
  // Rebuilds the sources from the stored graph functions.
  void CollectSources();
  // Ignored when 32 sources are held.
  void AddSource(std::unique_ptr<GraphPlotItem> source);
  void ClearSources();
  int SourceCount() const { return static_cast<int>(sources_.size()); }
  const GraphPlotItem& Source(int i) const { return *sources_[static_cast<std::size_t>(i)]; }

  static int ColumnsPerSource(std::uint32_t flags, bool derivatives);

  // Fills FResult: 0, or 43 (a list-valued source or one with "|"), 118
  // (a bad range or more than 9999 rows), 4 (no list or no room), 9 (an
  // empty list), or an evaluation error; on failure FResult is deleted.
  int Generate();
  // Fills row (from 1) for the value; 0 or an evaluation error. A source
  // whose values overflow there gets error cells in that row instead.
  int FillRow(const BcdReal& value, int row);

  bool Derivatives() const { return derivatives_; }
  // How many leading digits of the derivative cell (row and column from 1)
  // its bound fixes, when the cell holds the value they were counted for
  // and its plain form would show zeros past them; else 0. A table this
  // generator did not fill (a window built on a stored FResult) has its
  // counts worked out again from the sources at the row's x, once per
  // cell, and only for values whose plain form ends in zeros; a cell the
  // sources no longer give has no count. The trace variables keep their
  // values.
  int FixedDigits(int row, int column, const BcdReal& value) const;
  // Takes the derivative switch (setup flag 22) for the columns, as
  // generation does.
  void CopyDerivativeSwitch();

 private:
  int FillFromRange();
  int FillFromList();
  void Put(int row, int column, const BcdReal& value, int fixed = 0);
  // The cells of source k in one row: 0, or the evaluation's error code.
  int FillSource(const BcdReal& value, int row, int k);

  // While a table is generated its cells gather here (rows x columns) and
  // go into FResult in one write at the end.
  std::vector<BcdReal> cells_;
  int cellColumns_ = 0;
  bool gathering_ = false;
  int WriteGathered(int rows);

  // The derivative cells whose plain form ends in zeros: (row, column) to
  // the value and its count (0 when the count leaves all places digits).
  mutable std::map<std::pair<int, int>, std::pair<BcdReal, int>> fixed_;
  // Whether the column (from 1) holds a derivative in this table's layout.
  bool IsDerivativeColumn(int column) const;
  // The count of a stored derivative cell from its source at the row's x;
  // 0 when it no longer gives that value.
  int Recount(int row, int column, const BcdReal& value) const;

  std::vector<std::unique_ptr<GraphPlotItem>> sources_;
  bool derivatives_ = false;
  int columnsPerSource_ = 1;
};
