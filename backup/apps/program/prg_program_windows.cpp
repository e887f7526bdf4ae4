/*
 * Connects the program core's text commands and dialogs to real windows. Each text command asks
 * OutputWindow for the window in the active pane, makes its change there and passes the window on
 * to Show, which redraws it at once or turns a null window into an error. PrgInstallProgramWindows
 * collects these functions and the dialog runners in one PrgScreen table and hands it to the core.
 */
#include "backup/apps/program/prg_program_windows.h"

#include <new>

#include "backup/apps/program/prg_dialogs.h"
#include "backup/apps/program/prg_editor_window.h"
#include "backup/apps/program/prg_output_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_screen.h"

namespace {

bool IsOutput(const AppWorkWindow* w) { return w != nullptr && w->TypeCode() == PrgOutputWindow::kTypeCode; }

// The output window in the active pane: the one already shown there, the
// one in the other pane moved or activated, or a new one.
PrgOutputWindow* OutputWindow() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return nullptr;
  main->SplitPanes();
  AppWorkWindow* active = main->MenuOwner();
  if (IsOutput(active)) return static_cast<PrgOutputWindow*>(active);
  AppWorkWindow* other = main->MenuOwnerPartner();
  if (IsOutput(other)) {
    main->ActivatePartner(active, 1);
    return static_cast<PrgOutputWindow*>(other);
  }
  // A new window takes over the bounds of the one it replaces; with nothing in the active pane it
  // gets the whole area.
  const Rect rect = active != nullptr ? active->bounds : app_layout::kWholeRect;
  auto* window = new (std::nothrow) PrgOutputWindow(rect, main);
  if (window == nullptr) return nullptr;
  if (active != nullptr) {
    main->ReplaceWindow(active, window, 1);
  } else {
    main->SetPane(nullptr, window, 1);
  }
  return window;
}

// Accepts null, so the commands hand over OutputWindow's result even when no window could be found
// or made.
int Show(PrgOutputWindow* window) {
  if (window == nullptr) return PrgOwnTextError("No program output window");
  window->InvalidateRect(window->bounds);
  window->Draw();
  return 0;
}

int ClearText() {
  PrgOutputWindow* w = OutputWindow();
  if (w != nullptr) w->ClearText();
  return Show(w);
}

int Display() { return Show(OutputWindow()); }

// The second argument is only there to fit the callback's signature and is ignored.
int PrintLine(const char* text, int) {
  PrgOutputWindow* w = OutputWindow();
  if (w != nullptr) w->PrintLine(text);
  return Show(w);
}

int LocateText(int x, int y, const char* text) {
  PrgOutputWindow* w = OutputWindow();
  if (w != nullptr) w->LocateText(x, y, text);
  return Show(w);
}

}  // namespace

int PrgInstallProgramWindows() {
  PrgScreen screen{};
  screen.OutputClearText = ClearText;
  screen.OutputDisplay = Display;
  screen.OutputPrintLine = PrintLine;
  screen.OutputLocateText = LocateText;
  screen.RunMessageDialog = PrgRunMessageDialogWindow;
  screen.RunInputDialog = PrgRunInputDialogWindow;
  screen.RunInputFuncDialog = PrgRunInputFuncDialogWindow;
  screen.RunNaturalDialog = PrgRunNaturalDialogWindow;
  screen.OpenTextView = PrgOpenTextView;
  return PrgInstallScreen(screen);
}
