#pragma once
// What the Graph & Table and 3D Graph editors' sheet pages share: a line
// that the page moves by its top, and the page of one sheet's twenty
// lines, built from the items top down one pixel apart, with the line
// above or below one, scrolling the focused box into view and the focus
// back to the editor. Each editor keeps its own line contents, restacking
// and storing.
#include <functional>

#include "backup/widgets/window.h"

// A line of a sheet page.
class GraphSheetRowBase : public Window {
 public:
  explicit GraphSheetRowBase(const Rect& bounds) : Window(bounds, 0) {}

  // Places the line with its top at top (its boxes follow).
  virtual void MoveTopTo(int top);
  int Height() const { return bounds.bottom - bounds.top + 1; }
};

// The page of the current sheet.
class GraphSheetPageBase : public Window {
 public:
  static constexpr int kLinesPerSheet = 20;
  static constexpr int kRightMargin = 12;

  // editor: the window that takes the focus after the last line's EXE.
  GraphSheetPageBase(const Rect& bounds, Widget* editor);

  int Sheet() const { return sheet_; }
  void FocusEditor();
  // The focused math edit brought into view: its top to the page's top
  // when moving up (or when it is taller than the page or lies above it),
  // else its bottom to the page's bottom.
  void ScrollToFocus(bool toTop);

 protected:
  // make(n, left, top, right) builds line n (null stops the page); the
  // lines of sheet 0..4 replace the old ones, stacked from the client's top.
  using MakeLine = std::function<GraphSheetRowBase*(int n, int left, int top, int right)>;
  void FillLines(int sheet, const MakeLine& make);
  GraphSheetRowBase* LineAt(int index) const {
    return index >= 0 && index < kLinesPerSheet ? lines_[index] : nullptr;
  }
  // The index of a line, -1 when it is not on the page.
  int IndexOf(const Widget* line) const;

  GraphSheetRowBase* lines_[kLinesPerSheet] = {};

 private:
  void RemoveLines();

  Widget* editor_;
  int sheet_ = 0;
};
