#pragma once
// The Graph & Table editor window (widget type 208): twenty function lines
// of the current sheet on one scrolling page. It stores what was typed as
// function items (on EXE, and for the whole sheet before drawing or
// tabulating), sets the plot kind of empty lines, and empties the focused
// box. Registered with the window factory for request 208.
#include <cstdint>
#include <string>

#include "backup/apps/graph/editor/graph_sheet_page.h"
#include "backup/apps/graph/windows/graph_sheet_tabs.h"
#include "backup/framework/controls/tab_selector.h"

class ChoiceBox;
#include "backup/framework/windows/app_work_window.h"

// The sheet selector: five tabs over one shared page window that holds the
// lines of the current sheet. Sheet names are elements 0-4 of the item
// "Sheet" of folder "system" (16 bytes, possibly without a terminator).
class GraphSheetList : public GraphSheetTabs {
 public:
  static constexpr std::uint16_t kId = 2550;
  static constexpr int kSheets = 5;

  GraphSheetList(const Rect& bounds, Widget* editor);

  std::uint16_t Message(GuiMessage& message) override;

  GraphSheetPage& Page() { return *page_; }
  // The tab chosen: the active sheet follows and the lines are rebuilt.
  void SheetChanged();
  // Every function of every sheet deleted, default names, kind y=, sheet 1.
  void ClearAll();
  // The current sheet's functions deleted and its default name back.
  void ClearSheet();

 private:
  void TabPress(int x, int y);
  // Command 3155: the current sheet's name from a dialog.
  static constexpr int kRenameCommand = 3155;
  GraphSheetPage* page_ = nullptr;
};

class GraphEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kType = 208;

  GraphEditorWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  // The sheet selector follows the window's new client area.
  void Resize(const Rect& rect) override;
  Widget* DefaultFocusChild() override;
  ::StatusBar* CreateStatusBar() override;
  const MenuFullItem* MenuPart() override;
  AppToolBar* CreateToolBar() override;
  ChoiceBox* TypeSelector() const { return typeSelector_; }
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;

  GraphSheetPage& Page() { return sheets_->Page(); }
  GraphSheetList& Sheets() { return *sheets_; }

 private:
  void Command(int id);
  void Rebuild();

  GraphSheetList* sheets_ = nullptr;
  ChoiceBox* typeSelector_ = nullptr;
};

// Registers the editor's window row (request 208) with the factory.
void GraphEditorRegisterWindows();
