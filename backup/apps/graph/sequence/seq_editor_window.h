#pragma once
// The Sequence editor (widget type 210): the definitions of the sequences
// a, b and c on two tab pages, Recursive (formula and start values of the
// recursion type of setup flag 30) and Explicit. A row stores its formula
// or start value on EXE; the whole page is stored before the table, the
// history or the table range opens, and silently when the window goes.
// Emptying a formula deletes it at once. Registered with the window
// factory for request 210.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backup/framework/controls/tab_selector.h"
#include "backup/framework/windows/app_work_window.h"

class ChoiceBox;
class MathEntryBox;
class MathEdit;
class SeqEditorTabs;

// One line of a page: a formula row (start 0, with a selection box) or a
// start-value row (start 1..3 for the start value of subscript 0..2).
class SeqEditorRow : public Window {
 public:
  static constexpr std::uint8_t kType = 5;
  static constexpr std::uint16_t kFormulaBoxId = 2501;
  static constexpr std::uint16_t kStartBoxId = 2502;
  static constexpr int kBoxLimit = 500;
  static constexpr int kSelectBoxWidth = 8;

  // text: the formula or value shown (empty when nothing is stored);
  // defined: whether the definition or the start value exists.
  SeqEditorRow(SeqEditorTabs* tabs, const Rect& bounds, int index, int kind, int start, const std::string& text,
               bool defined, bool selected);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  // Formula rows only, and only with a definition and a text: the flag
  // goes to the kind's selection byte of the sequence.
  virtual void SetSelected(bool on);
  virtual bool IsSelected() const { return selected_; }

  // Stores the row's text; checking shows an error at once, deselects the
  // row and puts the cursor at the error. 0, or 1 after a failure.
  int Store(bool checking);

  int Index() const { return index_; }
  int Kind() const { return kind_; }
  int Start() const { return start_; }
  bool IsFormula() const { return start_ == 0; }
  bool Defined() const { return defined_; }
  const std::string& Label() const { return label_; }
  MathEntryBox* Box() const { return box_; }
  MathEdit* Edit() const;
  std::string Text() const;
  // Replaces the entry's text (shown as typed).
  void SetText(const std::string& text);
  void FocusEntry(bool selectAll);

 private:
  void MakeLabel();
  void LayOut();
  // Stores the text: 0, or the code with *position (bytes read).
  int StoreText(const std::string& text, int* position);
  // Whether the entry still shows, unedited, the first 500 characters of a
  // longer stored formula: storing that would cut the stored one.
  bool KeepsStored() const;
  // After a good store: the stored form shown again (when memory allows).
  void ShowStored(const std::string& text);
  void Failed(int code, int position);
  void OnExe();
  void OnChanged();

  SeqEditorTabs* tabs_;
  int index_;
  int kind_;
  int start_;
  bool defined_ = false;
  bool selected_ = false;
  std::string label_;
  std::string cutView_;
  MathEntryBox* box_ = nullptr;
};

// The tab selector (id 2550) over one shared page window: page 0
// Recursive, page 1 Explicit. The rows of the current kind live on the
// page, which scrolls vertically.
class SeqEditorTabs : public TabSelector {
 public:
  static constexpr std::uint16_t kId = 2550;
  static constexpr std::uint16_t kClearSheetCommand = 3157;
  static constexpr int kRightMargin = 12;

  SeqEditorTabs(const Rect& bounds, int page);
  ~SeqEditorTabs() override;
  std::uint16_t Message(GuiMessage& message) override;
  // The editors' shared resize: the page follows the window.
  void Resize(const Rect& rect) override;

  // The rows of the current kind rebuilt from the store.
  void LoadRows();
  // Every row stored top to bottom (see GraphStoreLinesInTurn): 1 when a
  // row failed.
  int SaveRows(bool checking);
  // The kind (3136..3140) taken and the rows reloaded.
  void SetKind(int kind);
  // The page shown (0 Recursive, 1 Explicit) and its kind.
  void SetPage(int page);
  // The three definitions of the current kind deleted (start values reset
  // unless Explicit), then reloaded.
  void ClearSheet();
  // Every definition of a, b and c deleted with their start values; the
  // Recursive page with kind 3136.
  void ClearAll();
  // Rows restacked one pixel apart from the first.
  void Relayout();
  // The focused math edit brought into the page's view.
  void ScrollToFocus(bool up);

  int Page() const { return page_; }
  int Kind() const { return kind_; }
  Window* RowPage() const { return rowPage_; }
  const std::vector<SeqEditorRow*>& Rows() const { return rows_; }
  SeqEditorRow* Neighbour(const SeqEditorRow* row, int direction) const;

 private:
  void RemoveRows();
  void Refresh();

  Window* rowPage_ = nullptr;
  std::vector<SeqEditorRow*> rows_;
  std::uint8_t page_ = 0;
  std::uint16_t kind_ = 3136;
};

class SeqEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kType = 210;

  SeqEditorWindow(const Rect& pane, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  void Resize(const Rect& bounds) override;
  Widget* DefaultFocusChild() override;
  ::StatusBar* CreateStatusBar() override;
  AppToolBar* CreateToolBar() override;
  void CreateChildren() override;
  const MenuFullItem* MenuPart() override;
  void OnMenuOwnerGained() override;

  // The Type and n,a_n menus enabled and checked for the page and type.
  void UpdateMenus();
  // The bar's buttons and choosers built again for the page.
  void RebuildToolbar();

  SeqEditorTabs& Tabs() { return *tabs_; }
  ChoiceBox* TypeChooser() const { return typeChooser_; }
  ChoiceBox* ViewChooser() const { return viewChooser_; }
  // Whether a menu item is enabled / checked (false for unknown ids).
  bool MenuItemEnabled(int id) const;
  bool MenuItemChecked(int id) const;
  void Command(int id);

 private:
  void AddTools(AppToolBar* bar);
  void TypeChosen(int id);
  void SetMenuFlag(int id, std::uint16_t bit, bool on);
  MenuFullItem* FindMenuEntry(int id);
  const MenuFullItem* FindMenuEntry(int id) const;

  SeqEditorTabs* tabs_ = nullptr;
  ChoiceBox* typeChooser_ = nullptr;
  ChoiceBox* viewChooser_ = nullptr;
  std::array<MenuFullItem, 2> clearMenu_{};
  std::array<MenuFullItem, 14> namesMenu_{};
  std::array<MenuFullItem, 5> typeMenu_{};
  std::array<MenuFullItem, 7> editMenu_{};
  std::array<MenuFullItem, 5> bar_{};
};

// Posts message 3841 with code 1914 to the 2D graph window in a pane when
// it shows a sequence drawing (3135, 3183..3185), so it draws again.
void SeqNotifyGraphWindow();

// Registers the editor for request 210 with the window factory.
void SeqEditorRegisterWindow();
