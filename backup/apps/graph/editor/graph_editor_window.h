#pragma once
// The Graph & Table editor window (widget type 208): twenty function lines
// of the current sheet on one scrolling page. It stores what was typed as
// function items (on EXE, and for the whole sheet before drawing or
// tabulating), sets the plot kind of empty lines, and empties the focused
// box. Registered with the window factory for request 208.
#include <cstdint>

#include "backup/apps/graph/editor/graph_function_row.h"
#include "backup/framework/windows/app_work_window.h"

class GraphEditorWindow;

// The page of the current sheet: its lines, the plot kind of empty lines,
// restacking and scrolling.
class GraphSheetPage : public Window, public GraphRowHost {
 public:
  static constexpr int kLinesPerSheet = 20;
  static constexpr int kRightMargin = 12;

  GraphSheetPage(const Rect& bounds, GraphEditorWindow* editor);

  // Rebuilds the lines of the current sheet from the items.
  void Fill();
  // 0 when every line stored, 1 when one failed (checking mode stops there).
  int StoreAll(GraphFunctionRow::StoreMode mode);
  // Plot kind for empty lines (commands 3123-3134).
  void ChangePlotKind(int kind);
  GraphFunctionRow* Line(int index) const;
  int Sheet() const { return sheet_; }

  // GraphRowHost.
  int CurrentPlotKind() const override { return plotKind_; }
  void Relayout() override;
  void ScrollToFocus(bool toTop) override;
  GraphFunctionRow* Neighbour(const GraphFunctionRow* row, int direction) override;
  void FocusEditor() override;

 private:
  void RemoveLines();
  GraphFunctionRow* FocusedLine() const;

  GraphEditorWindow* editor_;
  GraphFunctionRow* lines_[kLinesPerSheet] = {};
  int sheet_ = 0;
  int plotKind_ = kPlotY;
};

class GraphEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kType = 208;

  GraphEditorWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  Widget* DefaultFocusChild() override;
  ::StatusBar* CreateStatusBar() override;

  GraphSheetPage& Page() { return *page_; }

 private:
  void Command(int id);
  void Rebuild();

  GraphSheetPage* page_ = nullptr;
};

// Registers the editor's window row (request 208) with the factory.
void GraphEditorRegisterWindows();
