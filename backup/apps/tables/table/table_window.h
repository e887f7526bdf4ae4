#pragma once
// The number table window (widget type 205, variant 205): it generates the
// table FResult of the selected graph functions (3102, and ReTable 3114
// while a table is on show) and shows its cells: a header row naming the
// columns, up to five rows of values in a short pane (sixteen in a tall
// one) and, in the edit line at the bottom, the cursor cell's full value.
// The cursor keys move the cell cursor, scrolling rows and columns.
//
// Built here: regeneration and its errors, the cells in the grid panel
// with its scroll bars and brackets, the cursor rows, the row operations,
// Delete Table and Clear All, Table to List, expressions dropped on the
// window, the icon bar and the commands it opens.

#include <cstdint>
#include <string>

#include "backup/apps/tables/grid/table_grid_owner.h"
#include "backup/apps/tables/table/number_table_generator.h"
#include "backup/framework/windows/app_work_window.h"

class EditLine;
class TableGridPanel;

class TableWindow : public AppWorkWindow, public TableGridOwner {
 public:
  static constexpr std::uint8_t kType = 205;

  TableWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  // Edit line along the bottom 16 rows, the grid panel above; 16 visible
  // rows from 120 pixels up (the view scrolls back so that the cursor
  // keeps its matrix row), else 5.
  void Resize(const Rect& rect) override;
  // The window itself takes the focus (and the cursor keys).
  Widget* DefaultFocusChild() override { return nullptr; }
  ::StatusBar* CreateStatusBar() override;
  // Six picture buttons: G-Connect, G-Plot, the editor, View Window, Table
  // Input, Variable Manager.
  AppToolBar* CreateToolBar() override;

  // 3102: collects the sources and generates; 0, or the code shown (49
  // without sources).
  int Regenerate();
  // Add (3116), Insert (3117) and Delete (3118) of the current row, while
  // sources are held; 0, or the code shown.
  int RowOperation(int command);
  // The table goes, with its sources; nothing is pending any more.
  void DeleteTable();
  int Variant() const { return kType; }
  // 3186: appends the traced coordinate of the graph window beside as a
  // row, for a graph of the sources' kind.
  void AppendTracedRow(std::uint32_t flags, const BcdReal& value);
  int PendingCommand() const { return pending_; }
  // A source is dropped only while fewer than this many are held.
  static constexpr int kTableDropLimit = 30;
  static constexpr int kTableToList = 3119;
  bool NeedsRefresh() const { return needsRefresh_; }
  int CursorRow() const { return grid_.firstRow + grid_.cursorRow - 1; }
  TableGridPanel* GridPanel() const { return panel_; }

  // The grid panel's owner.
  void TableSize(int* rows, int* columns) override;
  void RefreshCells() override;
  void FocusFromGrid() override;
  void DrawCells(Widget& panel) override;
  std::uint16_t GridMessage(GuiMessage& message) override;
  const NumberTableGenerator& Generator() const { return generator_; }
  // Header of matrix column index + 1 ("x", "y1", "y" prime "1", "xt2",
  // ...), and the formula line of a value column (the source's function or
  // the derivative's name).
  std::string ColumnName(int index) const;
  std::string ColumnFormula(int index) const;
  int ColumnToSource(int index) const;

 private:
  int VisibleRows() const;
  int Rows() const;
  void ShowCursorValue();
  // On a value column, the graph window beside follows the cursor's row.
  void FollowCursorInGraph();
  // Signal 3120 to a graph window in the other pane: (source, row, end).
  void NotifyGraphCursor(int source, int row, int end);
  // Signal 3187 to it at once: the link ends.
  void EndGraphLink();

  NumberTableGenerator generator_;
  // Visible columns, their width and the digits of a cell, by setup flag 6.
  void ApplyColumnSetting();
  EditLine* editLine_ = nullptr;
  TableGridPanel* panel_ = nullptr;
  bool Drop();
  void TableToList();
  int pending_ = 0;
  int digits_ = 9;
  bool needsRefresh_ = false;
};

// The factory rows of the number table (205, 3102), installed after core
// start.
void TableRegisterWindows();
