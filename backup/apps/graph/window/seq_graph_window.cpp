// The sequence graph window: its icon bar and view chooser, the windows it
// opens, and its factory rows.

#include "backup/apps/graph/window/seq_graph_window.h"

#include <new>

#include "backup/apps/graph/sequence/seq_view_choices.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/widgets/buttons.h"

namespace {

constexpr std::uint16_t kSeqGraphIconIds[] = {210, 216, 3006, 1905, 1904};

bool SeqGraphIsClick(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

// The Sequence editor, the sequence history, the table range dialog and
// the sequence table in a view mode.
bool SeqGraphOpensWindow(int id) {
  const bool viewMode = id >= kSeqFirstViewCommand && id < kSeqFirstViewCommand + kSeqViewModes;
  return id == 210 || id == 216 || id == 3006 || viewMode;
}

AppWorkWindow* BuildSeqGraphWindow(const Rect& pane, AppMainWindow* main) {
  return new (std::nothrow) SeqGraphWindow(pane, main);
}

}  // namespace

SeqGraphWindow::SeqGraphWindow(const Rect& pane, AppMainWindow* main)
    : GraphWindow(pane, main, GraphMenuLayout::kSequence) {
  SetVariant(kSeqGraphVariant);
}

AppToolBar* SeqGraphWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  chooser_ = SeqAddViewChooser(bar);
  for (std::uint16_t id : kSeqGraphIconIds) {
    if (auto* button = new (std::nothrow) BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1)) {
      bar->AddToPage(button, 0, 0);
    }
  }
  return bar;
}

void SeqGraphWindow::ReleaseBars() {
  chooser_ = nullptr;
  GraphWindow::ReleaseBars();
}

void SeqGraphWindow::OnMenuOwnerGained() {
  GraphWindow::OnMenuOwnerGained();
  SeqShowViewMode(chooser_);
}

std::uint16_t SeqGraphWindow::Message(GuiMessage& message) {
  if (SeqGraphIsClick(message) && SeqGraphOpensWindow(message.code)) {
    AppOpenWindow(message.code, nullptr, 1);
    return 1;
  }
  // Clear All, and memory cleared elsewhere: the chooser shows the view
  // mode again before the graph window's own handling.
  if ((SeqGraphIsClick(message) && message.code == 1914) ||
      (message.type == app_msg::kStateChanged && message.code == 1914)) {
    SeqShowViewMode(chooser_);
  }
  return GraphWindow::Message(message);
}

void SeqGraphRegisterWindows() {
  GraphRegisterVariant(kSeqGraphVariant, BuildSeqGraphWindow, {kSeqGraphVariant, 3010, 3111, 3112});
}
