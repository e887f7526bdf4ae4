// Decorations and the power's placement after its base.
#include "backup/matheditor/nodes/math_one_child_nodes.h"

#include <new>

#include "backup/framework/editing/editing_widget.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_text_node.h"

namespace {

// Clones and draws the one-child templates and places a power after its base. The parenthesis,
// bracket, brace and bar drawings take their widths from the class's own Margins, so those figures
// and the strokes here belong together. For a power the layout call decides the shape: LayoutInto
// stores the ascent of the node before it and Layout stores 0. Margins, Descent, MeasureBox and
// Draw depend on that value, so a layout has to come before them.
GuiPoint OneChildPoint(int x, int y) { return GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

void Line(EditControl* e, int x1, int y1, int x2, int y2) { e->DrawLine(OneChildPoint(x1, y1), OneChildPoint(x2, y2)); }
void Dot(EditControl* e, int x, int y) { e->PutPixel(OneChildPoint(x, y)); }

template <typename T>
MathNode* CloneAround(const MathNodeHandle& child) {
  MathNodeHandle copy(child->Clone());
  // An unset copy of a set child means that cloning failed; null goes up instead of a template
  // around nothing.
  if (!copy.IsSet() && child.IsSet()) return nullptr;
  return new (std::nothrow) T(copy);
}

}  // namespace

MathNode* MathParenNode::Clone() const { return CloneAround<MathParenNode>(child_); }
MathNode* MathBracketNode::Clone() const { return CloneAround<MathBracketNode>(child_); }
MathNode* MathBraceNode::Clone() const { return CloneAround<MathBraceNode>(child_); }
MathNode* MathRootSignNode::Clone() const { return CloneAround<MathRootSignNode>(child_); }
MathNode* MathAbsNode::Clone() const { return CloneAround<MathAbsNode>(child_); }
MathNode* MathPowerNode::Clone() const { return CloneAround<MathPowerNode>(child_); }

void MathParenNode::DrawDecoration(EditControl* e) {
  if (e == nullptr) return;
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  // With a margin of 4, x starts at InnerLeft + 3. The dots fall on columns +2 and +1, one and two
  // rows in from the edges, and the upright stands on column +0 from Top + 3 to Bottom - 3.
  int x = InnerLeft() + l - 1, yt = Top(), yb = Bottom();
  for (int i = 0; i < l - 2; ++i) {
    --x, ++yt, --yb;
    Dot(e, x, yt);
    Dot(e, x, yb);
  }
  --x, ++yt, --yb;
  Line(e, x, yt, x, yb);
  // The mirror image: the dots move outward and the upright ends on InnerRight.
  x = InnerRight() - r + 1, yt = Top(), yb = Bottom();
  for (int i = 0; i < r - 2; ++i) {
    ++x, ++yt, --yb;
    Dot(e, x, yt);
    Dot(e, x, yb);
  }
  ++x, ++yt, --yb;
  Line(e, x, yt, x, yb);
}

void MathBracketNode::DrawDecoration(EditControl* e) {
  if (e == nullptr) return;
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  const int il = InnerLeft(), ir = InnerRight(), top = Top() + 1, bottom = Bottom() - 1;
  // With a margin of 5 the arms run from il to il + 4, and the right bracket mirrors this.
  const int xr = il + l - 1;
  Line(e, xr, top, il, top);
  Line(e, il, top, il, bottom);
  Line(e, il, bottom, xr, bottom);
  const int xl = ir - (r - 1);
  Line(e, xl, top, ir, top);
  Line(e, ir, top, ir, bottom);
  Line(e, ir, bottom, xl, bottom);
}

int MathBracketNode::EnterChild(MathCursor& c, int dir) {
  const int r = MathOneChildNode::EnterChild(c, dir);
  auto* grid = static_cast<MathGridNode*>(Grid());
  // An answer of 0 with the cursor on the matrix itself is not final yet; the matrix then moves it
  // into a cell.
  if (r == 0 && grid != nullptr && c.IsIn(grid)) return grid->EnterCell(c, dir);
  return r;
}

MathNode* MathBracketNode::Grid() {
  MathNode* c = child_.NodeOrNull();
  // The casts of Grid() to MathGridNode rely on this type test.
  return c != nullptr && c->TypeId() == 16 ? c : nullptr;
}

// Draws from the middle tip toward the opening, with d as the column step, so one routine serves
// both directions. For rows 0 to 12 and d = 1 the tip is at row 6, dots follow at 5 and 7, the
// stems run 4 to 2 and 8 to 10, dots sit at 1 and 11, and the end strokes lie on rows 0 and 12.
void MathDrawBrace(EditControl* e, const Rect& box, int d) {
  if (e == nullptr) return;
  // Below 13 rows the tip is left out and the two middle dots fall together on one row.
  const bool small = box.bottom - box.top + 1 < 13;
  int x = d > 0 ? box.left : box.right;
  const int mid = (box.top + box.bottom) / 2;
  if (!small) Dot(e, x, mid);
  x += d;
  int u = mid, v = mid;
  if (!small) --u, ++v;
  Dot(e, x, u);
  Dot(e, x, v);
  x += d;
  int t = box.top + 2, b = box.bottom - 2;
  --u, ++v;
  Line(e, x, u, x, t);
  Line(e, x, v, x, b);
  // In a small brace the dots stay in the stem's column, so it ends one column earlier.
  if (!small) x += d;
  --t, ++b;
  Dot(e, x, t);
  Dot(e, x, b);
  x += d;
  --t, ++b;
  Line(e, x, t, x + d, t);
  Line(e, x, b, x + d, b);
}

void MathBraceNode::DrawDecoration(EditControl* e) {
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  const int top = Top() + 1, bottom = Bottom() - 1;
  // The tip lies on the outer edge and the strokes reach at most five columns further, which fits
  // the margin of 6.
  MathDrawBrace(e, Rect{InnerLeft(), static_cast<std::int16_t>(top), static_cast<std::int16_t>(InnerLeft() + l),
                        static_cast<std::int16_t>(bottom)},
                1);
  MathDrawBrace(e, Rect{static_cast<std::int16_t>(InnerRight() - r), static_cast<std::int16_t>(top), InnerRight(),
                        static_cast<std::int16_t>(bottom)},
                -1);
}

void MathRootSignNode::DrawDecoration(EditControl* e) {
  if (e == nullptr) return;
  const int left = Left() + 1, top = Top() + 1, right = Right() - 1, bottom = Bottom() - 1;
  // These sizes are fixed and do not come from Margins, so a change of its left margin of 7 has to
  // be matched here.
  const int k = 6, h = 3;
  Line(e, left, bottom - k, left + h, bottom);
  Line(e, left + h, bottom, left + k, top);
  Line(e, left + k, top, right, top);
}

void MathAbsNode::DrawDecoration(EditControl* e) {
  if (e == nullptr) return;
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  Line(e, InnerLeft() + l / 2, Top() + 1, InnerLeft() + l / 2, Bottom() - 1);
  Line(e, InnerRight() - r / 2, Top() + 1, InnerRight() - r / 2, Bottom() - 1);
}

void MathPowerNode::Margins(int& l, int& r, int& t, int& b) const {
  r = 0;
  t = 0;
  if (baseAscent_ > 0) {
    l = 0;
    // The bottom margin is what lifts the exponent: a base ascent of 10 gives 4. An ascent below 6
    // makes it negative.
    b = baseAscent_ - 6;
  } else {
    // Without a base the left margin leaves room for the placeholder that Draw puts there.
    l = 6;
    b = 3;
  }
}

void MathPowerNode::Layout(EditControl* edit) {
  baseAscent_ = 0;
  MathOneChildNode::Layout(edit);
}

void MathPowerNode::LayoutInto(EditControl* edit, MathNodeHandle& previous) {
  // Set before the base class lays out, so that Margins and Descent already answer for the new
  // base.
  baseAscent_ = previous.IsSet() ? previous->Ascent() : 0;
  MathOneChildNode::Layout(edit);
}

MathBounds MathPowerNode::MeasureBox(EditControl* edit) {
  MathBounds b = MathOneChildNode::MeasureBox(edit);
  // Descent is 1 only without a base, so only then does the box grow by a row.
  b.bottom = static_cast<std::int16_t>(b.bottom + Descent());
  return b;
}

void MathPowerNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  child_->Draw(edit, 0);
  if (baseAscent_ != 0) return;
  // With nothing before it, the base shows as a placeholder box.
  MathNodeHandle base(MathNewEmptyText(0));
  if (!base.IsSet()) return;
  base->Layout(edit);
  // Moved down by the difference of the ascents, so that the placeholder and the power share one
  // base line.
  base->MoveTo(MathPoint::Make(Left(), Top() + Ascent() - base->Ascent()));
  base->Draw(edit, 0);
}
