#pragma once
// Storing the lines of an editor page one after the other, and scrolling
// a box into the page, shared by the
// Graph & Table editor and the Sequence editor. Checking mode stops at the
// first line that fails and polls the break before each line (a break is
// shown as error 1 and counts as a failure); silent mode tries every line
// under a "Save" progress box whose bar follows the lines stored.
#include <functional>

#include "backup/widgets/rect.h"

// store(k, checking) stores line k (0..count-1): 0, or 1 when it failed.
// 0 when every line stored, 1 otherwise.
int GraphStoreLinesInTurn(int count, bool checking, const std::function<int(int, bool)>& store);

// How far a page's lines move so that a box shows in the client: its top
// to the client's top when moving up, when it is taller than the client or
// lies above it; else its bottom to the client's bottom.
int GraphScrollDeltaToShow(const Rect& client, const Rect& box, bool toTop);

// Whether the box's rows all lie within the client's. Pages scroll only
// up and down, and an edit scrolled sideways over a long formula is wider
// than its page, so its width never asks for a scroll.
bool GraphRowsInView(const Rect& client, const Rect& box);
