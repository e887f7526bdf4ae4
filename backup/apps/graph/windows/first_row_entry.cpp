// The first value row of a dialog opened by a typed key.

#include "backup/apps/graph/windows/first_row_entry.h"

#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/memstore/text/calc_char_text.h"
#include "backup/widgets/frame_window.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/message_queue.h"

std::string GraphFirstRowEntry::KeyText(int key) {
  if (key == 0) return "";
  CalcCharText c;
  c.SetCode(key);
  return c.Text();
}

void GraphFirstRowEntry::Attach(TitledWindow& dialog, ValueEditLine* row, int key) {
  row_ = row;
  endPending_ = row != nullptr && key != 0;
  // The child list holds the last added row first, so without this the
  // dialog would open on its last row.
  if (row != nullptr) dialog.RememberFocus(row);
}

void GraphFirstRowEntry::OnDialogMessage(const GuiMessage& message) {
  if (message.type != GuiMessage::kFocusGained || !endPending_ || row_ == nullptr) return;
  endPending_ = false;
  GuiMessage end = GuiMessage::Key(gui_key::kEnd, 0);
  end.target = row_;
  // Ahead of keys typed together with the one that opened the dialog: they
  // follow the character instead of replacing it.
  GuiGetMessageQueue()->PushFront(end);
}
