/*
 * Keeps one maker function for each type code in a table and opens windows through it. Opening
 * first looks for a pane that already shows the type, and calls the maker only when there is none.
 * Registering also books the reset that empties the table at core stop.
 */
#include "backup/framework/windows/app_window_makers.h"

#include "backup/core/core_stop_resets.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/gui_root.h"

namespace {

AppWindowMaker makers[256] = {};

}  // namespace

int AppRegisterWindowMaker(std::uint8_t type, AppWindowMaker maker) {
  if (SysAddStopReset(AppResetWindowMakers) == 0) return 0;
  makers[type] = maker;
  return 1;
}

AppWindowMaker AppFindWindowMaker(std::uint8_t type) { return makers[type]; }

int AppOpenWindow(int type, void* data, int focus) {
  // The range test comes first because type is an int and indexes a table of 256 entries.
  if (type < 0 || type > 255 || makers[type] == nullptr) return 0;
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return 0;
  if (AppWorkWindow* shown = main->FindPaneByType(static_cast<std::uint8_t>(type))) {
    if (focus != 0) {
      main->SetMenuOwner(shown);
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(shown);
    }
    return 1;
  }
  AppWorkWindow* active = main->MenuOwner();
  const AppWorkWindow* partner = main->OtherPane(active);
  const Rect rect = active != nullptr ? active->bounds : main->PaneRect(nullptr);
  AppWorkWindow* made = makers[type](main, rect, data);
  if (made == nullptr) return 0;
  // Passing the partner lets the new window replace the active one, whose bounds it was built
  // over.
  main->SetPane(const_cast<AppWorkWindow*>(partner), made, focus != 0 ? 1 : 0);
  return 1;
}

void AppResetWindowMakers() {
  for (AppWindowMaker& maker : makers) maker = nullptr;
}
