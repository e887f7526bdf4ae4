#pragma once
// The number table window (widget type 205, variant 205) and the base of
// the sequence and summary table windows. It shows a matrix item of folder
// "system" on its grid panel: a header label and a column of cell labels
// per screen column (up to five rows in a short pane, sixteen in a tall
// one), the cursor cell holding the focus, the formula line above and, in
// the edit line at the bottom, the cursor cell's full value. The cursor
// keys and cell clicks move the cell cursor, scrolling rows and columns.
//
// The number table generates FResult from the selected graph functions
// (3102, and ReTable 3114 while a table is on show); row operations,
// Delete Table and Clear All, Table to List, dropped expressions, the link
// to the graph window beside it and the icon bar are its own. The variants
// replace the hooks below (sources, column names, formula line, cells).

#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/tables/grid/table_grid_owner.h"
#include "backup/apps/tables/table/number_table_generator.h"
#include "backup/framework/windows/app_work_window.h"

class EditLine;
class TableGridPanel;
class TextLabel;

class TableWindow : public AppWorkWindow, public TableGridOwner {
 public:
  static constexpr std::uint8_t kType = 205;
  // Label ids and styles of the grid: headers, and the cells of screen
  // column i (id kCellId + i), so that a click names its column.
  static constexpr std::uint16_t kHeaderStyle = 0x2081;
  static constexpr std::uint16_t kCellStyle = 0xA021;
  static constexpr std::uint16_t kCellId = 1100;

  // The number table over FResult.
  TableWindow(const Rect& pane, AppMainWindow* main);
  ~TableWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  // Edit line along the bottom 16 rows, the grid panel above; 16 visible
  // rows from 120 pixels up (the view scrolls back so that the cursor
  // keeps its matrix row), else 5. A new size rebuilds the labels.
  void Resize(const Rect& rect) override;
  // The window itself takes the focus (and the cursor keys).
  Widget* DefaultFocusChild() override { return nullptr; }
  // Entering the pane: the modes are shown again, a table gone meanwhile
  // takes its sources with it, and a change of the store made while the
  // window stood aside posts the pending ReTable. Leaving it takes the
  // store's change mark, so that only changes made elsewhere count.
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;
  ::StatusBar* CreateStatusBar() override;
  // Edit; T-Fact (Add, Insert, Delete); Graph (G-Connect, G-Plot); the
  // calculator menu (Table to List, ReTable, Delete Table, Link).
  const MenuFullItem* MenuPart() override;
  // The picture buttons of IconIds.
  AppToolBar* CreateToolBar() override;

  // Hooks of the variants.
  // The column sources are gathered again.
  virtual void CollectSources();
  // Matrix column - 1 (1 = the first value column) -> source index, and a
  // source's first column - 1, by the columns per source.
  virtual int ColumnToSource(int index) const;
  virtual int SourceToColumn(int source) const;
  // Matrix columns that each source fills, for the first source's flag
  // word and the derivative switch (number table: 1, 2, 3 or 5).
  virtual int ColumnsPerSource(std::uint32_t flags, bool derivatives) const;
  // The formula line of matrix column index + 1 (the source's function or
  // the derivative's name); empty for the variable column.
  virtual std::string ColumnFormula(int index) const;
  // Header of matrix column index + 1 ("x", "y1", "y" prime "1", "xt2").
  virtual std::string ColumnName(int index) const;
  // Fills the table item from the sources: 0, or an error code (the item
  // then deleted). Nothing is shown.
  virtual int Generate();
  // Rows and columns of the table item; 1 row and 2 columns when it is
  // missing.
  void TableSize(int* rows, int* columns) override;
  // Writes the texts into the labels, focuses the cursor cell, fills the
  // edit line and the formula line, and draws.
  void RefreshCells() override;
  // A key: true when handled.
  virtual bool KeyInput(GuiMessage& message);
  virtual void MoveCursor(int key, int rows, int columns);
  // Recreates every cell and header label for the table's size and
  // scroll position.
  virtual void RebuildCells();
  // The table goes, with its sources; nothing is pending any more.
  virtual void DeleteTable();
  // The number of column sources held ("Null" cells without any).
  virtual int SourceCount() const { return generator_.SourceCount(); }
  virtual void DropSources();

  // 3102: collects the sources and generates; 0, or the code shown (49
  // without sources).
  int Regenerate();
  // Add (3116), Insert (3117) and Delete (3118) of the current row, while
  // sources are held; 0, or the code shown.
  int RowOperation(int command);
  int Variant() const { return variant_; }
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
  EditLine* CellEditLine() const { return editLine_; }
  // The grid's labels in the order they were added (header of screen
  // column 0 first).
  std::vector<TextLabel*> CellLabels() const;

  // The grid panel's owner.
  void FocusFromGrid() override;
  std::uint16_t GridMessage(GuiMessage& message) override;
  const NumberTableGenerator& Generator() const { return generator_; }

 protected:
  // The base part of a variant: `variant` for the factory, `item` the
  // matrix item's name in folder "system". Nothing is read or shown yet.
  TableWindow(const Rect& pane, AppMainWindow* main, int variant, const char* item);

  // The command ReTable posts (3114 number table, 3115 sequence table).
  virtual int ReTableCommand() const { return 3114; }
  virtual std::vector<std::uint16_t> IconIds() const;
  // Cell (row, column from 1) of the table item: true for a real.
  bool ReadCell(int row, int column, BcdReal* value) const;
  // The element's kind code (0 when it cannot be located) with its first
  // 12 bytes read as a real; a shorter element is read zero-filled.
  int CellKind(int row, int column, BcdReal* value) const;
  const char* Item() const { return item_.c_str(); }
  bool ItemExists() const;
  // Every cursor and scroll field back to 1, on the variable column.
  void ResetCursor();
  // Visible columns, their width and the digits of a cell, by setup flag
  // 6; visible rows by the window's height.
  void ApplyColumnSetting();
  // A new label of the grid, added at the front of the panel's children.
  TextLabel* AddCellLabel(const Rect& rect, std::uint16_t id, std::uint16_t style);
  // The label rectangle of screen column 0's top.
  Rect FirstLabelRect() const;
  // Labels of every screen column in view: a header (with `headers`),
  // then the rows in view, of `cellStyle` and CellLabelId's ids.
  void RebuildLabels(bool headers, std::uint16_t cellStyle);
  // The id of the cell label of screen column `column` (from 0), row
  // `row` (from 1): kCellId + column.
  virtual std::uint16_t CellLabelId(int column, int row) const;
  // Drops the labels (the focus leaves them first) and queued messages.
  void DestroyCellLabels();
  // The cursor cell takes the focus unless the window waits for a
  // refresh or the edit line is being used; other cells lose it.
  void MarkCursorLabel(TextLabel* label, bool cursor);
  void SetEditText(const char* text);
  void SetFormulaText(const char* text);
  // Invalidate, draw, drop queued panel messages.
  void ShowRefreshed();
  // Signal 3120 to a graph window in the other pane: (source, row, end).
  void NotifyGraphCursor(int source, int row, int end);
  // Signal 3187 to it at once: the link ends.
  void EndGraphLink();
  // The graph window in the other pane runs a mode (the linked trace).
  bool LinkedGraphInMode() const;
  // A settings dialog closed (3841): ReTable is posted while this is the
  // current window.
  void SettingsChanged(int code);
  // Yes on "Are you sure?" under the title "Delete".
  static bool ConfirmDelete();

  EditLine* editLine_ = nullptr;
  TableGridPanel* panel_ = nullptr;
  int pending_ = 0;
  int digits_ = 9;
  bool needsRefresh_ = true;

 private:
  int VisibleRows() const;
  int Rows() const;
  // Columns per source for the first source and the derivative switch.
  int SourceColumns() const;
  // After a regeneration: the cursor stays unless the table no longer
  // reaches it (then its last row, or the variable column).
  void KeepCursorInTable();
  // A key that starts a value on the variable column: the Enter Value
  // dialog with it; the row is filled again for the value taken.
  void EnterVariableValue(int key);
  // On a value column, the graph window beside follows the cursor's row.
  void FollowCursorInGraph();
  bool Drop();
  void TableToList();
  // A cell label's row: consecutive labels of its id from it to the end.
  int ClickedRow(const Widget* label) const;

  NumberTableGenerator generator_;
  int variant_;
  std::string item_;
};

// The table windows' Edit menu: Cut, Copy, Paste, Select All, Clear All
// (stored last first).
extern const MenuFullItem kTableEditMenu[];

// The factory rows of the number table (205, 3102), installed after core
// start.
void TableRegisterWindows();

// A header or row name as the cells' font shows it: that font has no prime
// characters, so an apostrophe stands for the prime and two for the double
// prime.
std::string TableShownName(std::string name);

// A finite or special value as a cell shows it: the normal display form in
// `digits` + 1 characters, digits that do not fit rounded away (the edit
// line shows the full value).
std::string TableCellText(const BcdReal& value, int digits);
// The cells' digits by the cell-width setting (setup flag 6): 9, 6 or 4.
int TableCellDigits();
