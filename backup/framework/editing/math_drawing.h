#pragma once
// The records the drawing helpers of editing controls take: points in the
// control's client coordinates (unless a helper says screen point) and line
// records. The helpers themselves are operations of EditControl
// (editing_widget.h): the math editor's nodes draw through them, never
// through the screen directly, so the pen (colours, line width, drawing
// mode, default font) is the control's.
#include "backup/widgets/rect.h"

struct MathLine {
  GuiPoint from;
  GuiPoint to;
};
