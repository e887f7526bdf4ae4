#pragma once
// The summary table window (widget type 218, requests 218 and 3103): the
// summary of the first selected y=f(x) graph function of the active sheet
// on a table grid: screen column 0 names the rows x, f'(x), f''(x) (with
// setup flag 10) and f(x); the others show the table's point and interval
// columns, scrolled by the cursor keys. The edit line shows the cursor
// cell's text.
//
// A release over the window after it lost the focus drops the dragged
// expression into it (its table is built, "y=" in the formula line); the
// cursor keys, cell clicks and key 602 send the x of the cursor's column
// to a graph window beside it (signal 3120, the linked trace), Esc ends
// that link, and so do ReTable and a settings change.

#include <cstdint>
#include <functional>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/window/graph_linked_x.h"
#include "backup/apps/tables/table/table_window.h"
#include "backup/widgets/menu.h"

class SummaryTableWindow : public TableWindow, public GraphLinkedXSource {
 public:
  static constexpr std::uint8_t kType = 218;
  // Row-name labels of f', f'' (or f) and f while a function is shown.
  static constexpr std::uint16_t kRowNameId = 1201;

  SummaryTableWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  // Edit; Graph (G-Connect, G-Plot); the 0xEE83 menu (ReTable, Delete
  // Table, Link).
  const MenuFullItem* MenuPart() override;
  // Entering the pane shows the table again (or none, when the function
  // is gone) and builds it again when the store changed meanwhile; leaving
  // it takes the store's change mark, so that changes made elsewhere count.
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;

  // The first selected function of the active sheet: 0; 117 for a kind
  // that is no y= graph or y-inequality; 49 without one (the function
  // emptied).
  int FindFunction();
  // Builds the table of the function; 0, or the code (the table deleted).
  int Build();
  const std::string& Function() const { return function_; }
  // f' and f'' of the last build (display texts).
  const std::string& FirstText() const { return first_; }
  const std::string& SecondText() const { return secondText_; }
  bool SecondShown() const { return second_; }
  int AutomaticLayout() const { return automaticLayout_; }
  std::string FormulaText() const { return formula_; }
  std::string EditText() const;
  // The text a cell shows (row from 0, table column from 0).
  std::string ShownCellText(int row, int column) const;
  // How a cell's text sits in its column (its label's style bits):
  // gui_button::kLeftAligned for the row names, interval texts of more
  // than one character and "Error"; kRightAligned for point values;
  // kCaptionButton (centred) for an interval's sign or arrow.
  std::uint16_t CellAlignment(int row, int column) const;
  // The x goes to a graph window in the other pane (signal 3120 with the
  // end flag); nothing without one.
  void NotifyGraphCursor(const BcdReal& x, int end);
  const BcdReal& LinkedX() const override { return linkedX_; }

  // The table window's hooks: one column source, the function.
  int ColumnToSource(int index) const override;
  int SourceToColumn(int source) const override;
  // A point and an interval per source.
  int ColumnsPerSource(std::uint32_t flags, bool derivatives) const override;
  // The table's points become the number table's rows (FResult), for
  // G-Plot: 0 or the code.
  int Generate() override;
  int SourceCount() const override { return function_.empty() ? 0 : 1; }
  void DropSources() override;
  void TableSize(int* rows, int* columns) override;
  // Row names, point values and interval signs or arrows, each cut to
  // its column.
  void RefreshCells() override;
  // Without headers: the rows start under the formula line's gap, the row
  // names of f', f'' and f with ids of their own while a function exists.
  void RebuildCells() override;
  bool KeyInput(GuiMessage& message) override;
  void DeleteTable() override;

 protected:
  // G-Connect, G-Plot, the editor, View Window, Table Input, Variable
  // Manager.
  std::vector<std::uint16_t> IconIds() const override;
  std::uint16_t CellLabelId(int column, int row) const override;

 private:
  bool IsPointColumn(int column) const;
  // The edit line's text for the cursor cell (row from 0, table column).
  std::string CursorText(int row, int column, std::uint16_t labelId) const;
  std::string RowName(int row, int rows) const;
  // 0 when built; else the table is deleted and the code shown.
  int BuildAndShow();
  bool Drop();
  // The x of row 0 in the cursor's table column, to the graph beside.
  void NotifyCursorColumn();

  std::string function_;
  std::string first_;
  std::string secondText_;
  std::string formula_;
  bool second_ = false;
  int automaticLayout_ = 0;
  BcdReal linkedX_{};
};

// Cuts a text that is wider than the column: characters from its start
// while their width + 6 stays below the column width, the last one then
// replaced by the character 0xEE8F. widthOf measures a text.
std::string SummaryFitCellText(const std::string& text, int columnWidth,
                               const std::function<int(const std::string&)>& widthOf);

// The factory rows of the summary table (218, 3103), installed after core
// start.
void SummaryTableRegisterWindows();
