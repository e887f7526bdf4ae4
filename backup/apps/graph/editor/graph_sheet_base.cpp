// The sheet page shared by the Graph & Table and 3D Graph editors.
#include "backup/apps/graph/editor/graph_sheet_base.h"

#include "backup/apps/graph/editor/graph_row_store.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/idle_deletion.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

void GraphSheetRowBase::MoveTopTo(int top) {
  // The qualified Resize below bypasses an override in a derived line; an unchanged top costs no
  // resize.
  const int dy = top - bounds.top;
  if (dy != 0) Window::Resize(geo::Offset(bounds, 0, dy));
}

GraphSheetPageBase::GraphSheetPageBase(const Rect& bounds, Widget* editor) : Window(bounds, 0), editor_(editor) {
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
}

void GraphSheetPageBase::RemoveLines() {
  MessageQueue* queue = GuiGetMessageQueue();
  for (GraphSheetRowBase*& line : lines_) {
    if (line != nullptr) {
      // Off the screen at once, deleted once no handler runs on it: a
      // refill may come from the queue that a line's edit dispatches while
      // it takes the focus.
      Remove(line, 0);
      // The line's timer and queued messages go before the deletion, so that no later delivery
      // targets a freed line.
      if (queue != nullptr) {
        queue->KillTimer(line, 0);
        queue->PurgeTarget(line);
      }
      GuiDeleteWhenIdle(line);
    }
    // Emptied at once, so LineAt and IndexOf no longer hand out a line that waits for deletion;
    // slots that a shorter refill does not reach stay null.
    line = nullptr;
  }
}

void GraphSheetPageBase::FillLines(int sheet, const MakeLine& make) {
  RemoveLines();
  // A sheet outside 0..4 falls back to 0, which keeps the line numbers within 1..100. Sheet 2
  // starts at 1 + 20 * 2 = 41.
  sheet_ = sheet >= 0 && sheet <= 4 ? sheet : 0;
  int top = client.top;
  for (int i = 0; i < kLinesPerSheet; ++i) {
    GraphSheetRowBase* line = make(i + 1 + kLinesPerSheet * sheet_, client.left, top, client.right - kRightMargin);
    if (line == nullptr) break;
    lines_[i] = line;
    Add(line, 0);
    // The bottom row belongs to the line, so + 2 leaves one free row: after a line ending at 14
    // the next starts at 16.
    top = line->bounds.bottom + 2;
  }
  InvalidateBounds();
  Draw();
}

int GraphSheetPageBase::IndexOf(const Widget* line) const {
  for (int i = 0; i < kLinesPerSheet; ++i) {
    if (line != nullptr && lines_[i] == line) return i;
  }
  return -1;
}

void GraphSheetPageBase::FocusEditor() {
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(editor_);
}

void GraphSheetPageBase::ScrollToFocus(bool toTop) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr || focus->typeCode != 80 || GraphRowsInView(client, focus->bounds)) return;
  const int dy = GraphScrollDeltaToShow(client, focus->bounds, toTop);
  // The same dy for all lines keeps their spacing, so no restacking is needed.
  for (GraphSheetRowBase* line : lines_) {
    if (line != nullptr) line->MoveTopTo(line->bounds.top + dy);
  }
  ReclipChildren();
  InvalidateBounds();
  Draw();
}
