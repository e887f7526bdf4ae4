#pragma once
// The sequence table window (widget type 205, variant 3003): the matrix
// SqResult of folder "system" shown on the table grid panel with the
// number table's cursor: column n, then per selected sequence its terms,
// running sums and the view mode's extra columns. Opened for 3003 and the
// view modes 3104..3108; regenerates on ReTable (3115), on a view mode and
// on the framework's refresh codes while it is the current pane window.
//
// The window keeps only what it shows; the definitions and the table live
// in the store. A failed regeneration leaves no SqResult and an empty grid.

#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/tables/grid/table_grid_owner.h"
#include "backup/framework/windows/app_work_window.h"

class EditLine;
class TableGridPanel;

// One column source: a selected sequence of the current kind.
struct SeqTableSource {
  int number = 0;      // 1..3 for a, b, c
  int kindByte = 0;    // 9 a(n+1), 10 a(n+2), 11 explicit
  std::string tokens;  // its formula in token form
};

class SeqTableWindow : public AppWorkWindow, public TableGridOwner {
 public:
  static constexpr std::uint8_t kType = 205;
  static constexpr int kVariant = 3003;

  SeqTableWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& rect) override;
  Widget* DefaultFocusChild() override { return nullptr; }
  ::StatusBar* CreateStatusBar() override;
  // G-Connect, G-Plot, the Sequence editor, the history, Table Input, View
  // Window, Variable Manager.
  AppToolBar* CreateToolBar() override;

  // Collects the sources and generates: 0, or the code shown (52 without
  // sources); after a failure nothing is pending.
  int Regenerate();
  void CollectSources();
  void DeleteTable();
  int Variant() const { return kVariant; }
  int PendingCommand() const { return pending_; }
  int ViewMode() const { return viewMode_; }
  bool Sums() const { return sums_; }
  const std::vector<SeqTableSource>& Sources() const { return sources_; }

  // Columns per sequence by the view mode and sums; matrix column (from 0)
  // of a source and back.
  int GroupWidth() const;
  int ColumnToSource(int index) const { return (index - 1) / GroupWidth(); }
  int SourceToColumn(int source) const { return source * GroupWidth() + 1; }
  // The header of a matrix column (from 0).
  std::string ColumnName(int index) const;
  // The formula line for the cursor's column: empty on column n.
  std::string ColumnFormula(int index) const;

  // The grid panel's owner.
  void TableSize(int* rows, int* columns) override;
  void RefreshCells() override;
  void FocusFromGrid() override;
  void DrawCells(Widget& panel) override;
  std::uint16_t GridMessage(GuiMessage& message) override;

 private:
  int VisibleRows() const;
  void ApplyColumnSetting();
  void ShowCursorValue();

  std::vector<SeqTableSource> sources_;
  EditLine* editLine_ = nullptr;
  TableGridPanel* panel_ = nullptr;
  int pending_ = 0;
  int viewMode_ = 0;
  bool sums_ = false;
  int digits_ = 9;
};

// The factory rows of the sequence table (3003, 3104..3108), installed
// after core start.
void SeqTableRegisterWindows();
