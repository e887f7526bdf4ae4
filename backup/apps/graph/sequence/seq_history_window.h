#pragma once
// The sequence history (widget type 216): the Main sheet kept in
// "system"\"seq_hist", whose inputs are rewritten before evaluation so that
// sums of sequence names and rSolve use the Sequence editor's definitions;
// its menus insert the sequence names, its bar opens the Sequence
// application's windows.

#include <cstdint>

#include "backup/apps/main/history_sheet_window.h"

struct MenuFullItem;

class SeqHistoryWindow : public HistorySheetWindow {
 public:
  static constexpr std::uint8_t kType = 216;

  SeqHistoryWindow(const Rect& bounds, AppMainWindow* main);

  std::uint16_t Message(GuiMessage& message) override;
  ::StatusBar* CreateStatusBar() override;
  void InitStatusBar(::StatusBar* bar) override;
  // The Sequence editor, Table Input, View Window, Variable Manager.
  AppToolBar* CreateToolBar() override;
  const MenuFullItem* MenuPart() override;

 protected:
  int EvaluateRow(HistoryRowBox* row, CalcString& out) override;
};

// Inserts the menu item's text (id in the description tree; message texts
// for message items, "(" after rSolve and the sum sign) at the cursor of
// the focused math edit: false when the focus is not a math edit or the id
// is not in the menu.
bool SeqInsertMenuText(const MenuFullItem* menu, int id);

// The factory row of the sequence history (216), installed after core
// start.
void SeqHistoryRegisterWindow();
