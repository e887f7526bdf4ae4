// The sheet page of the Graph & Table editor.
#include "backup/apps/graph/editor/graph_sheet_page.h"

#include <new>

#include "backup/apps/graph/editor/graph_row_store.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// The flag is an offset from kPlotY; a value outside 0..11 falls back to kPlotY itself.
int PlotKindSetting() {
  const int flag = SysGetSetupFlag(31);
  return kPlotY + (flag >= 0 && flag <= 11 ? flag : 0);
}

}  // namespace

GraphSheetPage::GraphSheetPage(const Rect& bounds, Widget* editor) : GraphSheetPageBase(bounds, editor) {
  plotKind_ = PlotKindSetting();
}

void GraphSheetPage::Fill() {
  FillLines(GraphGetActiveSheet(), [this](int n, int left, int top, int right) -> GraphSheetRowBase* {
    const char* body1 = nullptr;
    const char* body2 = nullptr;
    GraphFunctionAttr attr;
    // A result of 0 means that line n has no stored function: the empty line takes the page's plot
    // kind, while a stored one keeps its own attr.kind.
    if (GraphFindFunction(n, &body1, &body2, &attr) == 0) {
      return new (std::nothrow) GraphFunctionRow(this, left, top, right, n, plotKind_, nullptr, nullptr);
    }
    // The store may move while the line converts its texts: copies first.
    CalcString first, second;
    TokStringFromTokenForm(first, body1 != nullptr ? body1 : "");
    TokStringFromTokenForm(second, body2 != nullptr ? body2 : "");
    auto* line = new (std::nothrow) GraphFunctionRow(this, left, top, right, n, attr.kind, first.Text(), second.Text());
    if (line != nullptr) {
      line->SetLineStyle(attr.lineStyle);
      line->SetSelected(attr.selected != 0);
    }
    return line;
  });
}

GraphFunctionRow* GraphSheetPage::Neighbour(const GraphFunctionRow* row, int direction) {
  const int at = IndexOf(row);
  return at < 0 ? nullptr : Line(at + direction);
}

GraphFunctionRow* GraphSheetPage::FocusedLine() const {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  for (int i = 0; i < kLinesPerSheet; ++i) {
    GraphFunctionRow* line = Line(i);
    // Without the focus test, a line with a null edit would count as focused whenever nothing has
    // the focus.
    if (line == nullptr || focus == nullptr) continue;
    if (focus == line->FirstEdit() || focus == line->SecondEdit()) return line;
  }
  return nullptr;
}

void GraphSheetPage::Relayout() {
  // The anchor (the focused line, else the first line wholly in view) stays;
  // the others restack around it one pixel apart.
  int anchor = -1;
  if (GraphFunctionRow* focused = FocusedLine()) anchor = IndexOf(focused);
  for (int i = 0; anchor < 0 && i < kLinesPerSheet; ++i) {
    if (lines_[i] != nullptr && geo::ContainsRect(client, lines_[i]->bounds)) anchor = i;
  }
  if (anchor < 0) anchor = 0;
  if (lines_[anchor] == nullptr) return;
  for (int i = anchor - 1; i >= 0; --i) {
    if (lines_[i] == nullptr || lines_[i + 1] == nullptr) break;
    // The line ends two rows above the next one's top. With that top at 50 and a height of 15, the
    // new top is 50 - 1 - 15 = 34 and the bottom 48, leaving row 49 free.
    lines_[i]->MoveTopTo(lines_[i + 1]->bounds.top - 1 - lines_[i]->Height());
  }
  if (lines_[0] != nullptr && lines_[0]->bounds.top > client.top) {
    const int dy = client.top - lines_[0]->bounds.top;
    for (GraphSheetRowBase* line : lines_) {
      if (line != nullptr) line->MoveTopTo(line->bounds.top + dy);
    }
  }
  // Stacking downwards comes last because it starts from the anchor's final place, after the shift
  // above.
  for (int i = anchor + 1; i < kLinesPerSheet; ++i) {
    if (lines_[i] == nullptr || lines_[i - 1] == nullptr) break;
    lines_[i]->MoveTopTo(lines_[i - 1]->bounds.bottom + 2);
  }
  ReclipChildren();
  InvalidateBounds();
  Draw();
}

int GraphSheetPage::StoreAll(GraphFunctionRow::StoreMode mode) {
  return GraphStoreLinesInTurn(kLinesPerSheet, mode == GraphFunctionRow::kChecking, [this](int k, bool checking) {
    GraphFunctionRow* line = Line(k);
    // A line that could not be built counts as stored, so it does not fail the page.
    return line == nullptr ? 0 : line->Store(checking ? GraphFunctionRow::kChecking : GraphFunctionRow::kSilent);
  });
}

void GraphSheetPage::ChangePlotKind(int kind) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  GraphFunctionRow* focused = FocusedLine();
  Widget* focusAfter = nullptr;
  // Both tests compare with the old kind, so they must run before plotKind_ changes. Leaving
  // kPlotParam moves the focus from the second edit to the first; entering it gives the focus back
  // to the same widget.
  if (focused != nullptr && kind != kPlotParam && plotKind_ == kPlotParam && focus == focused->SecondEdit()) {
    focusAfter = focused->FirstEdit();
  } else if (focused != nullptr && kind == kPlotParam && plotKind_ != kPlotParam) {
    focusAfter = focus;
  }
  plotKind_ = kind;
  for (int i = 0; i < kLinesPerSheet; ++i) {
    if (GraphFunctionRow* line = Line(i)) line->SetKind(kind);
  }
  // The focus is settled before Relayout, which takes the focused line as its anchor.
  if (focusAfter != nullptr && root != nullptr) root->SetFocus(focusAfter);
  Relayout();
}
