#pragma once
// StatListGrid: a few columns of the list editor's slot table at a time,
// with the row numbers at the left, the list names in the top row and the
// column formulas ("Cal") in the bottom row. Column c shows the list of
// LISTSYS slot c; row 0 is the name row, 1..9999 the elements, 10000 the
// Cal row. The grid only shows and moves the cursor; the entry strip of
// StatListEditor commits input.

#include <array>
#include <cstdint>
#include <string>

#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/widgets/window.h"

class TextLabel;

class ScrollBar;

namespace statwin {

class StatListGrid : public Window {
 public:
  static constexpr int kMaxVisibleColumns = 4;
  static constexpr int kMaxVisibleRows = 16;
  // Signals to the parent: commit before moving, cursor moved, scrolled.
  static constexpr std::uint16_t kCommitSignalId = 901;
  static constexpr std::uint16_t kMovedSignalId = 902;
  static constexpr std::uint16_t kScrolledSignalId = 903;
  static constexpr std::uint16_t kHorizontalBarId = 2001;
  static constexpr std::uint16_t kVerticalBarId = 2002;

  // columnCount 0: setup flag 6 decides (0: 2, 2: 4, else 3).
  StatListGrid(const Rect& bounds, int columnCount, int column, int row);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& bounds) override;

  int Column() const { return column_; }
  int Row() const { return row_; }
  int VisibleColumns() const { return visibleColumns_; }
  int VisibleRows() const { return visibleRows_; }
  int FirstColumn() const { return firstColumn_; }
  int FirstRow() const { return firstRow_; }
  static int ColumnWidth(int visibleColumns);

  // Moves the cursor (keys 606..609 rules); true when it moved.
  bool MoveRow(int key);
  bool MoveColumn(int key);
  void Select(int column, int row);
  // 2, 3 or 4 columns (another count: 4); laid out again when it changed.
  void SetVisibleColumns(int count);
  // A click on a cell label: commit the entry (signal 901), then select.
  void ClickCell(int column, int row);
  // Set by the entry strip when the commit asked for by signal 901 failed.
  void SetCommitFailed(bool failed) { commitFailed_ = failed; }
  void EnableSelection(bool on) { selectionEnabled_ = on; }
  // The slot count, at least 6; the bars' maxima as computed anew (the
  // longest list among the columns in use plus 1, at least 101).
  int ColumnsInUse() const;
  int HorizontalMaximum() const;
  int VerticalMaximum() const;
  void Scrolled(bool vertical, int position);
  ScrollBar* HorizontalBar() const { return hBar_; }
  ScrollBar* VerticalBar() const { return vBar_; }
  // Shows ">" in the cursor cell (the entry line has the focus) or not.
  void ShowEntryMark(bool on);
  void ScrollToCursor();
  // Puts the view's first row there (the cursor stays), bars and cells
  // following.
  void ScrollToRow(int firstRow);
  // The vertical maximum as computed anew from the lists.
  void RecomputeVerticalMaximum();
  // The vertical maximum grown to the longest list plus 1 when a list
  // became longer than it allows; true when it grew.
  bool GrowVerticalMaximum();
  // The cursor's column lost its list: its name row, the view at row 1,
  // and a cursor-moved signal (902) queued for the parent.
  void CursorColumnDropped();
  void RefreshCells();
  void Layout();

  TextLabel* FirstDataCell() const { return cells_[0][0]; }
  // The label of the cursor cell when it is in view, else null.
  TextLabel* CursorCell() const;
  const std::string& CellText(int visibleColumn, int visibleRow) const {
    return dataTexts_[static_cast<size_t>(visibleColumn)][static_cast<size_t>(visibleRow)];
  }
  const std::string& HeaderText(int visibleColumn) const { return headerTexts_[static_cast<size_t>(visibleColumn)]; }
  const std::string& CalText(int visibleColumn) const { return calTexts_[static_cast<size_t>(visibleColumn)]; }

 private:
  static constexpr std::uint8_t kEditorWindowType = 212;
  bool CellOfLabel(std::uint16_t id, int* column, int* row) const;
  void UpdateScrollBars();
  bool selectionEnabled_ = true;
  ScrollBar* hBar_ = nullptr;
  ScrollBar* vBar_ = nullptr;
  int hMax_ = 7;
  int vMax_ = 101;
  bool commitFailed_ = false;
  void DeleteAtCursor();
  void RedrawAndTellMoved();
  void RefreshColumn(int i);
  void CheckColumn();
  void SetLabel(TextLabel* label, std::string& keep, const std::string& text, std::uint16_t style);

  int visibleColumns_ = 3;
  int visibleRows_ = kMaxVisibleRows;
  int column_ = 1;
  int row_ = 1;
  int firstColumn_ = 1;
  int firstRow_ = 1;
  bool entryMark_ = false;
  StatValueHolder holder_;
  std::array<TextLabel*, kMaxVisibleColumns> headers_{};
  std::array<std::array<TextLabel*, kMaxVisibleRows>, kMaxVisibleColumns> cells_{};
  std::array<TextLabel*, kMaxVisibleColumns> calCells_{};
  std::array<TextLabel*, kMaxVisibleRows> rowNumbers_{};
  TextLabel* calLabel_ = nullptr;
  std::array<std::string, kMaxVisibleColumns> headerTexts_;
  std::array<std::array<std::string, kMaxVisibleRows>, kMaxVisibleColumns> dataTexts_;
  std::array<std::string, kMaxVisibleColumns> calTexts_;
  std::array<std::string, kMaxVisibleRows> rowTexts_;
};

}  // namespace statwin
