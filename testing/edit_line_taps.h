#pragma once
// A tap on an edit line as a person gives it: pen down and up ten pixels
// in from its left edge, halfway down. The caller lets the queue settle.
#include <cstdint>

#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget.h"

namespace testkit {

inline void PushTapOnLine(const Rect& line) {
  const auto x = static_cast<std::int16_t>(line.left + 10);
  const auto y = static_cast<std::int16_t>((line.top + line.bottom) / 2);
  GuiGetMessageQueue()->Push(GuiMessage::Point(GuiMessage::kPenDown, x, y));
  GuiGetMessageQueue()->Push(GuiMessage::Point(GuiMessage::kPenUp, x, y));
}

}  // namespace testkit
