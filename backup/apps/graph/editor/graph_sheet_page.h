#pragma once
// The page of the Graph & Table editor's current sheet: its twenty function
// lines built from the items, the plot kind given to empty lines,
// restacking one pixel apart around an anchor line, and storing every line.
#include <cstdint>

#include "backup/apps/graph/editor/graph_function_row.h"
#include "backup/apps/graph/editor/graph_sheet_base.h"

class Widget;

// The page of the current sheet: its lines, the plot kind of empty lines,
// restacking and scrolling.
class GraphSheetPage : public GraphSheetPageBase, public GraphRowHost {
 public:
  // editor: the window that takes the focus after the last line's EXE.
  GraphSheetPage(const Rect& bounds, Widget* editor);

  // Rebuilds the lines of the current sheet from the items.
  void Fill();
  // 0 when every line stored, 1 when one failed (checking mode stops there).
  int StoreAll(GraphFunctionRow::StoreMode mode);
  // Plot kind for empty lines (commands 3123-3134).
  void ChangePlotKind(int kind);
  // Every line of this page is a function line.
  GraphFunctionRow* Line(int index) const { return static_cast<GraphFunctionRow*>(LineAt(index)); }

  // GraphRowHost.
  int CurrentPlotKind() const override { return plotKind_; }
  void Relayout() override;
  void ScrollToFocus(bool toTop) override { GraphSheetPageBase::ScrollToFocus(toTop); }
  GraphFunctionRow* Neighbour(const GraphFunctionRow* row, int direction) override;
  void FocusEditor() override { GraphSheetPageBase::FocusEditor(); }

 private:
  GraphFunctionRow* FocusedLine() const;

  int plotKind_ = kPlotY;
};
