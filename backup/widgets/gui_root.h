#pragma once
// The GUI root: owner of the calculator screen, the widget kit's message
// queue, the top-level windows and the GUI clipboard text.
//
// GuiStartRoot and GuiStopRoot stand in for the widget kit's start-up and
// shut-down: they make and drop the two singletons and connect the quit
// path of the calculator thread's pump to the queue. One thread.
#include <memory>
#include <vector>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/pc_clipboard.h"
#include "backup/widgets/widget.h"

class GuiRoot {
 public:
  explicit GuiRoot(PcClipboard* clipboard) : clipboard_(clipboard) {}
  GuiRoot(const GuiRoot&) = delete;
  GuiRoot& operator=(const GuiRoot&) = delete;

  // Frees the previous GUI clipboard text. Null text: that is all (1). An
  // empty text: 0, nothing stored. Otherwise keeps a copy of the
  // calculator text and puts it, as PC text, on the PC clipboard: 1, or 0
  // when the PC clipboard cannot be written (the GUI copy is kept).
  int SetClipboardText(const char* text);
  // The GUI clipboard text (calculator text), or null.
  const char* ClipboardText() const { return clipText_ ? clipText_.get() : nullptr; }

  CalcScreen& Screen() { return screen_; }

  // Top-level windows, first to last; not owned.
  void AddChild(Widget* child) { children_.push_back(child); }
  void RemoveChild(Widget* child);
  const std::vector<Widget*>& Children() const { return children_; }

 private:
  PcClipboard* clipboard_;
  std::unique_ptr<char[]> clipText_;
  CalcScreen screen_;
  std::vector<Widget*> children_;
};

// The root singleton: null unless started.
GuiRoot* GuiGetRoot();

// Makes the root and the message queue (a running root is kept) and routes
// the pump's quit message to the queue. The clipboard (null: none, every
// write fails) is not owned.
void GuiStartRoot(PcClipboard* clipboard);
// Drops both; the queue's records go with it.
void GuiStopRoot();
