/*
 * Cuts a box to the visible part and passes it to `raw` whole, or in pieces along the owner's clip
 * list.
 */
#pragma once
// Internal to the drawing surface: the per-clip-rectangle dispatch that
// every clipped primitive shares.
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget.h"

template <class Raw>
void Screen::Dispatch(Widget* widget, Rect box, bool testVisibility, Raw&& raw) {
  if (widget == nullptr) return;
  if (testVisibility && !Drawable(widget)) return;
  if (!VisiblePart(&box, &widget->clip)) return;
  if (InBitmapMode()) {
    raw(&box);
    return;
  }
  Widget* owner = ClipOwner(widget);
  if (owner == nullptr) return;
  for (ClipNode* node = owner->ClipList(); node != nullptr; node = node->next) {
    if (node->rect.ContainsRect(box)) {
      raw(&box);
      return;
    }
    // List rectangles that overlapped would run `raw` twice on the shared pixels, and an inverting
    // mode would then undo itself.
    if (node->rect.Overlaps(box)) {
      Rect part = node->rect.IntersectCopy(box);
      raw(&part);
    }
  }
}
