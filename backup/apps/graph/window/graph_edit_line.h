#pragma once
// The edit line of the graph, 3D graph and number table windows. While a
// mode of the window runs (Modify, Trace, z-Cal, the Graph Controller,
// G-Solve, sketching, a table's linked trace), Esc typed into the line
// belongs to the mode: it goes on to the window as its key, which ends the
// mode, instead of only restoring the line's text. Idle, the line keeps
// the edit field's own Esc. One thread.
#include <cstdint>
#include <functional>

#include "backup/framework/editing/edit_line.h"

class GraphEditLine : public EditLine {
 public:
  // modeRunning answers whether the window is in a mode; the key is posted
  // to window.
  GraphEditLine(const Rect& bounds, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength, Widget* window,
                std::function<bool()> modeRunning);

  std::uint16_t Message(GuiMessage& message) override;

 private:
  Widget* window_;
  std::function<bool()> modeRunning_;
};
