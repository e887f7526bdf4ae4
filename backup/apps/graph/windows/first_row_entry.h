#pragma once
// The first value row of the graph windows' value dialogs. A dialog that a
// typed key opened shows that key's character in its first row; the first
// row is the one that takes the focus when the dialog opens, and on that
// first focus it receives the End key ahead of anything queued, so the
// caret stands after the character and whatever is typed next follows it,
// also when it was typed together with the first ("3" then "5" gives 35).
// Every value dialog of the graph, sketch, integral and 3D windows goes
// through this one piece; it owns no widget and posts one key at most.

#include <string>

struct GuiMessage;
class TitledWindow;
class ValueEditLine;

class GraphFirstRowEntry {
 public:
  // The text of a typed key: one calculator character (one or two bytes);
  // empty for 0.
  static std::string KeyText(int key);

  // Called once the dialog's rows exist: `row` becomes the child that the
  // dialog focuses when it opens; with a key (non-zero) the End key is due
  // on the first focus.
  void Attach(TitledWindow& dialog, ValueEditLine* row, int key);

  // Called by the dialog's handler before its own handling: the first focus
  // gained queues End for the row (never more than once).
  void OnDialogMessage(const GuiMessage& message);

 private:
  ValueEditLine* row_ = nullptr;
  bool endPending_ = false;
};
