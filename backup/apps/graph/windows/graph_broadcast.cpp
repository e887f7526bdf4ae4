// The broadcast of graph changes and the pane height of the graph window.

#include "backup/apps/graph/windows/graph_broadcast.h"

#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/message_queue.h"

namespace {

// Passes a change in the graph functions or settings to the open panes, which are looked up by
// type code and called directly, not through the queue. Editors are told to refresh first; then
// one graph or table window is asked whether it may be closed. A separate query reports whether
// the 2D graph window stands in a tall pane.
constexpr std::uint16_t kEditorRefresh = 50072;  // the click signal of 3121
constexpr std::uint16_t kSheetRefresh = 51144;   // the click signal of 3188
constexpr std::uint16_t kMayClose = 3881;

void Tell(AppWorkWindow* window, std::uint16_t type) {
  if (window == nullptr) return;
  GuiMessage m(type, window);
  window->Message(m);
}

}  // namespace

void GraphBroadcastUpdate(int flag) {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return;
  // The flag matters to 208 and 209 only; 210 and 211 get the same refresh either way.
  for (std::uint8_t type : {208, 209}) Tell(main->FindPaneByType(type), flag != 0 ? kSheetRefresh : kEditorRefresh);
  for (std::uint8_t type : {210, 211}) Tell(main->FindPaneByType(type), kEditorRefresh);
  for (std::uint8_t type : {204, 207, 205, 218}) {
    AppWorkWindow* window = main->FindPaneByType(type);
    if (window == nullptr) continue;
    GuiMessage m(kMayClose, window);
    m.source = main;
    const std::uint16_t answer = window->Message(m);
    // Messages queued so far are handled while the window still exists, before it may be closed.
    GuiGetMessageQueue()->DispatchPending();
    if (answer == 0 && main->CloseWindow(window) != 0) {
      main->InvalidateBounds();
      main->Draw();
    }
    // Stops at the first open window, so the order of the types above is their priority.
    return;
  }
}

int GraphFindWindowView() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return 0;
  AppWorkWindow* w = main->FindPaneByType(GraphWindow::kType);
  return w != nullptr && static_cast<GraphWindow*>(w)->TallPane() ? 1 : 0;
}
