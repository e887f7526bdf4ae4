/*
 * Posts a state-changed message with code 1914 through the queue, so the graph pane handles it
 * after the caller returns; without a main window, matching pane or queue nothing happens.
 */
#include "backup/apps/graph/editor/graph_picture_target.h"

#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/widgets/message_queue.h"

void GraphUpdatePictureTarget() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return;
  auto* w = static_cast<GraphWindow*>(main->FindPaneByType(GraphWindow::kType));
  if (w == nullptr || (w->Variant() != 3109 && w->Variant() != 3110)) return;
  GuiMessage m(app_msg::kStateChanged, w);
  m.code = 1914;
  if (MessageQueue* q = GuiGetMessageQueue()) q->Post(m);
}
