#pragma once
// The 3D Graph editor (widget type 209): five sheets of twenty lines, one
// surface z<n> a line (n = line + 20 x sheet). A line carries a round
// selection mark instead of a check box, and at most one line of a sheet
// is selected: the surface the 3D graph draws. EXE stores a line and
// selects it; emptying a line deletes its item; Draw (3101) stores the
// sheet and opens the 3D graph. The sheet selector confirms Clear All
// itself. Registered with the window factory for request 209.

#include <cstdint>
#include <string>

#include "backup/apps/graph/editor/graph_sheet_base.h"
#include "backup/apps/graph/windows/graph_sheet_tabs.h"
#include "backup/framework/controls/tab_selector.h"
#include "backup/framework/windows/app_work_window.h"

class MathEntryBox;
class MathEdit;
class Graph3DSheetPage;

class Graph3DFunctionRow : public GraphSheetRowBase {
 public:
  static constexpr std::uint8_t kType = 14;
  static constexpr std::uint16_t kBoxId = 2501;
  static constexpr int kBoxLimit = 500;
  static constexpr int kMarkWidth = 7;
  enum StoreMode { kSilent = 0, kChecking = 1 };

  // text null for an empty line.
  Graph3DFunctionRow(Graph3DSheetPage* page, int left, int top, int right, int n, const char* text);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  bool IsSelected() const { return selected_; }
  // On: only with a text that converts; every other line of the page is
  // deselected first. Byte 3 of z<n>'s attribute word follows.
  void SetSelected(bool on);
  // 0 stored (or nothing to store), 1 failed.
  int Store(StoreMode mode);
  int Number() const { return number_; }
  bool HasText() const { return hasText_; }
  const std::string& Label() const { return label_; }
  MathEntryBox* Box() const { return box_; }
  MathEdit* Edit() const;
  void FocusBox(bool selectAll, bool toTop);

 private:
  void MakeLabel();
  void LayOut();
  void Fill(const char* text);
  // Whether the box shows the unedited cut view of a longer stored text:
  // the item is kept as stored rather than replaced by the cut text.
  bool KeepsStored() const;
  void ShowStored(const std::string& text);
  void OnExe();
  void OnChanged();
  std::string BoxText(bool answer) const;

  Graph3DSheetPage* page_;
  int number_;
  MathEntryBox* box_ = nullptr;
  bool hasText_ = false;
  // The box's text as filled from a stored text that was cut, else empty.
  std::string cutView_;
  bool selected_ = false;
  std::string label_;
};

// The page of the current sheet: its twenty lines, stacked one pixel apart.
class Graph3DSheetPage : public GraphSheetPageBase {
 public:
  using GraphSheetPageBase::GraphSheetPageBase;
  // Rebuilds the lines of the active 3D sheet from the items.
  void Fill();
  // 0 when every line stored, 1 when one failed (checking mode stops there,
  // and at a break, shown as error 1; silent mode works under a "Save"
  // progress box).
  int StoreAll(Graph3DFunctionRow::StoreMode mode);
  // Every line of this page is a surface line.
  Graph3DFunctionRow* Line(int index) const { return static_cast<Graph3DFunctionRow*>(LineAt(index)); }
  Graph3DFunctionRow* Neighbour(const Graph3DFunctionRow* row, int direction) const;
  // Every line but `keep` deselected.
  void DeselectOthers(const Graph3DFunctionRow* keep);
  // Lines below `from` (all with null) restacked one pixel apart.
  void Relayout(const Graph3DFunctionRow* from);
};

// Five tabs over the one page; sheet names are elements 0-4 of the list
// "Sheet3D" of folder "system" (16 bytes, possibly without a terminator).
class Graph3DSheetList : public GraphSheetTabs {
 public:
  static constexpr std::uint16_t kId = 2550;
  static constexpr int kSheets = 5;

  Graph3DSheetList(const Rect& bounds, Widget* editor);
  std::uint16_t Message(GuiMessage& message) override;

  Graph3DSheetPage& Page() { return *page_; }
  // After confirmation: every surface deleted, default names, sheet 1.
  void ClearAll();
  // The current sheet's surfaces deleted and its default name back.
  void ClearSheet();
  void SheetChanged();

 private:
  void TabPress(int x, int y);
  Graph3DSheetPage* page_ = nullptr;
};

class Graph3DEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kType = 209;

  Graph3DEditorWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  // The sheet selector follows the window's new client area.
  void Resize(const Rect& rect) override;
  Widget* DefaultFocusChild() override;
  ::StatusBar* CreateStatusBar() override;
  const MenuFullItem* MenuPart() override;
  AppToolBar* CreateToolBar() override;
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;

  Graph3DSheetList& Sheets() { return *sheets_; }
  Graph3DSheetPage& Page() { return sheets_->Page(); }
  void Command(int id);

 private:
  void Rebuild();
  Graph3DSheetList* sheets_ = nullptr;
};

// Posts the click signal of a command to a target.
void Graph3DPostCommand(int id, Widget* target);
// Registers the editor for request 209 with the window factory.
void Graph3DEditorRegisterWindow();
