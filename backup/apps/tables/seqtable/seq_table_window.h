#pragma once
// The sequence table window (widget type 205, variant 3003), a table
// window over the matrix SqResult of folder "system": column n, then per selected sequence its terms,
// running sums and the view mode's extra columns. Opened for 3003 and the
// view modes 3104..3108; regenerates on ReTable (3115), on a view mode and
// on the framework's refresh codes while it is the current pane window.
//
// The window keeps only what it shows; the definitions and the table live
// in the store. A failed regeneration leaves no SqResult and an empty grid.

#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/tables/table/table_window.h"

// One column source: a selected sequence of the current kind.
struct SeqTableSource {
  int number = 0;      // 1..3 for a, b, c
  int kindByte = 0;    // 9 a(n+1), 10 a(n+2), 11 explicit
  std::string tokens;  // its formula in token form
};

class SeqTableWindow : public TableWindow {
 public:
  static constexpr int kVariant = 3003;

  SeqTableWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  // Edit, Graph (G-Connect, G-Plot) and the calculator menu (Table to
  // List, ReTable, Delete Table, Link).
  const MenuFullItem* MenuPart() override;

  // Collects the sources and generates: 0, or the code shown (52 without
  // sources); after a failure nothing is pending.
  int Regenerate();
  void CollectSources() override;
  int SourceCount() const override { return static_cast<int>(sources_.size()); }
  void DropSources() override { sources_.clear(); }
  int ViewMode() const { return viewMode_; }
  bool Sums() const { return sums_; }
  const std::vector<SeqTableSource>& Sources() const { return sources_; }

  // Columns per sequence by the view mode and sums, whatever the flags.
  int GroupWidth() const;
  int ColumnsPerSource(std::uint32_t flags, bool derivatives) const override;
  // SqResult for the selected sequences.
  int Generate() override;
  // The header of a matrix column (from 0).
  std::string ColumnName(int index) const override;
  // The formula line for the cursor's column: empty on column n.
  std::string ColumnFormula(int index) const override;

 protected:
  int ReTableCommand() const override { return 3115; }
  // G-Connect, G-Plot, the Sequence editor, the history, Table Input, View
  // Window, Variable Manager.
  std::vector<std::uint16_t> IconIds() const override;

 private:
  std::vector<SeqTableSource> sources_;
  int viewMode_ = 0;
  bool sums_ = false;
};

// The factory rows of the sequence table (3003, 3104..3108), installed
// after core start.
void SeqTableRegisterWindows();
