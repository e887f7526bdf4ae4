/*
 * Measures lists of boxes and moves the boxes into columns, rows or rows on a common baseline. The
 * placing methods first measure the largest extent they need, then shift each box by the distance
 * from its present edge to its target, so earlier positions do not matter on the axes they set.
 * Shifting keeps widths, heights and descents, which is why the enclosing box can be measured
 * after the move. The boxes belong to others and are changed in place through the list's pointers.
 */
#include "backup/framework/containers/bounds_list.h"

#include <algorithm>

namespace {

// Sums are formed in int and cut to 16 bits only when stored; nothing here checks the range.
std::int16_t Narrow(int value) { return static_cast<std::int16_t>(value); }

// The index of the first box with the largest measure.
template <typename Measure>
std::int32_t MaxIndex(const BoundsList& list, std::int16_t* best, Measure measure) {
  std::int32_t bestIndex = 0;
  std::int16_t bestValue = measure(*list.BoxAt(0));
  for (std::int32_t i = 1; i < list.Count(); ++i) {
    const std::int16_t value = measure(*list.BoxAt(i));
    // The strict comparison keeps the earlier box on a tie.
    if (value > bestValue) {
      bestValue = value;
      bestIndex = i;
    }
  }
  if (best != nullptr) *best = bestValue;
  return bestIndex;
}

}  // namespace

void MathBounds::Offset(std::int16_t dx, std::int16_t dy) {
  left = Narrow(left + dx);
  right = Narrow(right + dx);
  top = Narrow(top + dy);
  bottom = Narrow(bottom + dy);
}

MathCellBounds::MathCellBounds(const Rect& box, std::int16_t descent)
    : MathBounds(box.left, box.top, box.right, box.bottom), descent_(descent) {}

std::int32_t BoundsList::WidestIndex(std::int16_t* width) const {
  return MaxIndex(*this, width, [](const MathBounds& b) { return b.Width(); });
}

std::int32_t BoundsList::TallestIndex(std::int16_t* height) const {
  return MaxIndex(*this, height, [](const MathBounds& b) { return b.Height(); });
}

std::int32_t BoundsList::MaxAscentIndex(std::int16_t* ascent) const {
  return MaxIndex(*this, ascent, [](const MathBounds& b) { return b.Ascent(); });
}

std::int32_t BoundsList::MaxDescentIndex(std::int16_t* descent) const {
  return MaxIndex(*this, descent, [](const MathBounds& b) { return b.Descent(); });
}

std::int16_t BoundsList::TotalWidth() const {
  int total = 0;
  for (std::int32_t i = 0; i < Count(); ++i) total += BoxAt(i)->Width();
  return Narrow(total);
}

// Uses only the first and last boxes, so it equals the full extent only when the boxes lie in
// order from top to bottom.
std::int16_t BoundsList::VerticalSpan() const { return Narrow(BoxAt(Count() - 1)->bottom - BoxAt(0)->top); }

MathBounds BoundsList::ColumnBounds(MathPoint origin) const {
  std::int16_t widest = 0;
  WidestIndex(&widest);
  return MathBounds(origin.x, origin.y, Narrow(origin.x + widest), Narrow(origin.y + VerticalSpan()));
}

MathBounds BoundsList::RowBounds(MathPoint origin) const {
  std::int16_t tallest = 0;
  TallestIndex(&tallest);
  return MathBounds(origin.x, origin.y, Narrow(origin.x + TotalWidth()), Narrow(origin.y + tallest));
}

MathBounds BoundsList::StackColumn(MathPoint origin, int alignment, bool stack) {
  std::int16_t widest = 0;
  if (alignment != 0) WidestIndex(&widest);
  int y = origin.y;
  for (std::int32_t i = 0; i < Count(); ++i) {
    MathBounds& box = *BoxAt(i);
    int dx = origin.x - box.left;
    const int dy = stack ? y - box.top : 0;
    if (alignment == 1) dx += widest - box.Width();
    // With a widest box of 40 and this one 25 wide, the shift is 15 / 2 = 7, so the odd pixel
    // falls on the right.
    if (alignment == 2) dx += (widest - box.Width()) / 2;
    box.Offset(Narrow(dx), Narrow(dy));
    // From an origin y of 5, boxes 12 and 8 high get tops 5 and 17, and y ends at 25, the bottom
    // of the returned box.
    if (stack) y += box.Height();
  }
  return ColumnBounds(origin);
}

MathBounds BoundsList::PlaceRow(MathPoint origin, int alignment, bool advance) {
  std::int16_t tallest = 0;
  if (alignment != 3) TallestIndex(&tallest);
  int x = origin.x;
  for (std::int32_t i = 0; i < Count(); ++i) {
    MathBounds& box = *BoxAt(i);
    const int dx = x - box.left;
    int dy = origin.y - box.top;
    if (alignment == 2) dy += (tallest - box.Height()) / 2;
    // With a tallest box of 30 and this one 20 high, bottom alignment adds 10, where centring adds
    // 5.
    if (alignment == 4) dy += tallest - box.Height();
    box.Offset(Narrow(dx), Narrow(dy));
    if (advance) x += box.Width();
  }
  return RowBounds(origin);
}

MathCellBounds BoundsList::PlaceOnBaseline(MathPoint origin) {
  std::int16_t ascent = 0;
  MaxAscentIndex(&ascent);
  int x = origin.x;
  for (std::int32_t i = 0; i < Count(); ++i) {
    MathBounds& box = *BoxAt(i);
    // Puts the box's baseline at origin.y + ascent: a box with a smaller ascent moves down by the
    // difference.
    box.Offset(Narrow(x - box.left), Narrow(origin.y - box.top + ascent - box.Ascent()));
    x += box.Width();
  }
  std::int16_t descent = 0;
  MaxDescentIndex(&descent);
  // The height can exceed the tallest box. Heights 20 and 14 with descents 5 and 8 have ascents 15
  // and 6, so the row is 15 + 8 = 23 high.
  const MathBounds box(origin.x, origin.y, Narrow(origin.x + TotalWidth()), Narrow(origin.y + ascent + descent));
  return MathCellBounds(box, descent);
}

BoundsGroup::BoundsGroup(const BoundsList* list) : list_(list) {
  if (list == nullptr || list->Count() == 0) return;
  // Starts from the first box, because starting from zeros would pull the point (0, 0) into the
  // union.
  const MathBounds& first = *list->BoxAt(0);
  left = first.left, top = first.top, right = first.right, bottom = first.bottom;
  for (std::int32_t i = 1; i < list->Count(); ++i) {
    const MathBounds& b = *list->BoxAt(i);
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
  }
}

void BoundsGroup::Offset(std::int16_t dx, std::int16_t dy) {
  MathBounds::Offset(dx, dy);
  if (list_ == nullptr) return;
  // The call is virtual, so a group inside the list moves its own boxes as well.
  for (std::int32_t i = 0; i < list_->Count(); ++i) list_->BoxAt(i)->Offset(dx, dy);
}
