#pragma once
// StatEditorWindow: the statistics list editor as a work window of the
// main window (widget type 212), holding one StatListEditor, with the
// Edit, Calc and SetGraph menus, the icon bar, the status bar (angle
// unit, Stat Window Auto, Standard/Decimal) and the commands they send.

#include <cstdint>

#include "backup/framework/windows/app_work_window.h"

class CycleBitmapButton;

namespace statwin {

class StatListEditor;

// Clears every slot naming an item that is not a list (a list deleted and
// something else stored under its name, or a restored table naming a
// matrix), with its column formula. True when the slot `cursorColumn`
// was among them.
bool StatDropStaleSlots(int cursorColumn = 0, bool* anyDropped = nullptr);

class StatEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kTypeCode = 212;

  // columnCount 0: setup flag 6 decides; the factory passes (0, 1, 1).
  StatEditorWindow(const Rect& bounds, AppMainWindow* owner, int columnCount, int column, int row);

  std::uint16_t Message(GuiMessage& message) override;
  void Resize(const Rect& bounds) override;
  const MenuFullItem* MenuPart() override;
  ::StatusBar* CreateStatusBar() override;
  void InitStatusBar(::StatusBar* bar) override;
  AppToolBar* CreateToolBar() override;
  void AfterCreateChildren() override;
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;

  StatListEditor* Editor() const { return editor_; }
  bool EditCancelled() const { return editCancelled_; }

  // Columns from setup flag 6 (cycle button and grid), the check marks of
  // Graph Function, Previous Reg and StatGraph1..9 from the stored
  // settings, Stat Window Auto from setup flag 24, stale slots dropped,
  // the status bar.
  // Without draw the status bar is left alone.
  void RefreshSettings(bool draw = true);
  // The three status fields from the setup flags.
  void ShowModes();
  // Runs one command of the menus or the icon bar; false for an id that
  // is none of the editor's.
  bool RunCommand(std::uint16_t id);

 private:
  void RunCalculation(int calcType);
  void ToggleGraph(int record);
  void SetGraphCheck(std::uint16_t id, bool on);
  void ClearAll();
  bool ColumnList(char folder[9], char name[9], int* readOnly) const;
  bool WritableColumnList(char folder[9], char name[9]) const;
  void OpenList();
  void CloseList();
  void InsertCell();
  void DeleteCell();
  void DeleteColumn();
  void DeleteListVariable();
  void EvaluateCells();
  void Jump(bool bottom);
  bool CheckSlotsOnActivation();
  void Activated();
  void FocusAsOnActivation();
  void PaneNotice(std::uint16_t code);
  bool FrontPaneIsEditor() const;
  void DropStaleSlots();
  void EntryCommand(std::uint16_t id);
  void SetColumns(int count);
  void OpenStatGraph();
  void AfterDataChange();
  // False once the window has left its pane (its main window closed while
  // a dialog of a command was up): the command must touch nothing more.
  bool InPane() const { return Parent() != nullptr; }
  void SetRadio(std::uint16_t id, bool on);
  static void WriteModes(::StatusBar* bar);

  StatListEditor* editor_ = nullptr;
  CycleBitmapButton* cycle_ = nullptr;
  bool graphBusy_ = false;
  bool firstActivation_ = true;
  // An activation dropped an unfinished entry (its list went away).
  bool editCancelled_ = false;
};

}  // namespace statwin
