#pragma once
// The sequence history (widget type 216): the Main sheet kept in
// "system"\"seq_hist", whose inputs are rewritten before evaluation so that
// sums of sequence names and rSolve use the Sequence editor's definitions;
// its menus insert the sequence names, its bar opens the Sequence
// application's windows and holds the view chooser. An edit line along the
// bottom 16 rows (not scrolled with the lines) shows the text of the line
// that takes the focus, for copying.

#include <cstdint>

#include "backup/apps/main/history_sheet_window.h"

class ChoiceBox;
class CopyPasteEditLine;
struct MenuFullItem;

class SeqHistoryWindow : public HistorySheetWindow {
 public:
  static constexpr std::uint8_t kType = 216;

  static constexpr std::uint16_t kEditLineId = 2623;

  SeqHistoryWindow(const Rect& bounds, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  // The sheet's client less the edit line's 16 rows at the bottom.
  void InitClient() override;
  // The sheet's resize; the edit line follows the client's bottom.
  void Resize(const Rect& bounds) override;
  ::StatusBar* CreateStatusBar() override;
  void InitStatusBar(::StatusBar* bar) override;
  // The view chooser, the Sequence editor, Table Input, View Window,
  // Variable Manager.
  AppToolBar* CreateToolBar() override;
  void ReleaseBars() override;
  const MenuFullItem* MenuPart() override;
  // Shown: the chooser shows the view mode, the status bar the modes.
  void OnMenuOwnerGained() override;
  CopyPasteEditLine* EditLineWidget() const { return editLine_; }
  // Null until the icon bar is built (and after it was taken down).
  ChoiceBox* ViewChooser() const { return chooser_; }

 protected:
  int EvaluateRow(HistoryRowBox* row, CalcString& out) override;

 private:
  void ShowModes();

  CopyPasteEditLine* editLine_ = nullptr;
  ChoiceBox* chooser_ = nullptr;
};

// Inserts the menu item's text (id in the description tree; message texts
// for message items, "(" after rSolve and the sum sign) at the cursor of
// the focused math edit: false when the focus is not a math edit or the id
// is not in the menu.
bool SeqInsertMenuText(const MenuFullItem* menu, int id);

// The history's menu bar: Edit, the sequence names (3159..3171), the start
// values (3172..3180) and Calc (rSolve 3181, the sum sign 3182). The
// Sequence editor inserts the last two menus' texts from here too.
const MenuFullItem* SeqHistoryMenus();

// The factory row of the sequence history (216), installed after core
// start.
void SeqHistoryRegisterWindow();
