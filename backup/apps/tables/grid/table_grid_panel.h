#pragma once
// The cell area of the table windows: it holds the header and cell labels
// that its owner creates, two scroll bars and the formula line at its top;
// it draws the headers' underlines and the brackets that frame the table's
// columns, turns scroll-bar movement into a new first row and column of
// its owner, and passes cell clicks to the owner.
#include <cstdint>

#include "backup/widgets/window.h"

class HorizontalScrollBar;
class VerticalScrollBar;
class TextLabel;
class TableGridOwner;

class TableGridPanel : public Window {
 public:
  static constexpr std::uint16_t kHorizontalBarId = 2051;
  static constexpr std::uint16_t kVerticalBarId = 2052;
  static constexpr std::uint16_t kFormulaLineId = 2700;
  static constexpr std::uint16_t kFirstCellId = 1100;
  static constexpr std::uint16_t kLastCellId = 1104;

  // The owner may be null (a panel shown alone scrolls nothing).
  TableGridPanel(const Rect& rect, std::uint16_t style, TableGridOwner* owner);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& rect) override;

  // The bars follow the owner's first row and column and the table's size.
  void UpdateScrollBars();
  // A bar moved: the owner's first row and column follow it, the cursor
  // keeps its cell, and the owner refreshes its cells.
  void Scrolled();

  HorizontalScrollBar* ColumnBar() const { return columnBar_; }
  VerticalScrollBar* RowBar() const { return rowBar_; }
  TextLabel* FormulaLine() const { return formulaLine_; }

 private:
  void PlaceBars();
  void DrawBrackets();
  void DrawSeparators();

  TableGridOwner* owner_;
  HorizontalScrollBar* columnBar_ = nullptr;
  VerticalScrollBar* rowBar_ = nullptr;
  TextLabel* formulaLine_ = nullptr;
};
