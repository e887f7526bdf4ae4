/*
 * An edit line that hands Esc to its window while a mode runs there and otherwise behaves as a
 * plain edit line.
 */
#include "backup/apps/graph/window/graph_edit_line.h"

#include <utility>

#include "backup/widgets/gui_message.h"
#include "backup/widgets/message_queue.h"

GraphEditLine::GraphEditLine(const Rect& bounds, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength,
                             Widget* window, std::function<bool()> modeRunning)
    : EditLine(bounds, "", id, style, maxLength), window_(window), modeRunning_(std::move(modeRunning)) {}

std::uint16_t GraphEditLine::Message(GuiMessage& message) {
  // An empty modeRunning_ counts as idle.
  if (message.type == GuiMessage::kKey && message.code == gui_key::kEsc && modeRunning_ && modeRunning_()) {
    GuiMessage key = GuiMessage::Key(gui_key::kEsc, 0);
    key.target = window_;
    // The key is queued, not delivered here, so the window handles it after this call has
    // returned.
    GuiGetMessageQueue()->Push(key);
    return 1;
  }
  return EditLine::Message(message);
}
