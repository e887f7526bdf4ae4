// The two-child base, the fraction and the n-th root: cursor order,
// geometry, drawing and linear text.
#include "backup/matheditor/nodes/math_binary_nodes.h"

#include <algorithm>
#include <new>

#include "backup/framework/editing/editing_widget.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_node_parts.h"

namespace {

// Gives templates with two children their cursor movement, selection, editing, layout and linear
// text. The base class first asks whether a cursor, range or target belongs to the template
// itself, and otherwise passes the call on to first_ and second_. An edit returns a replacement
// node through out, which the parent stores back in its child handle. Layout must run MeasureBox
// before PlaceChildren, since the placing reads the children's measured sizes, and drawing relies
// on both. Both child handles must be set, because layout, drawing and editing call through them
// untested.
GuiPoint P(int x, int y) { return GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// Copies both children before building the new T, and returns null when a child's copy fails or
// memory for T runs out. A half-filled template must not come out, as its methods call through
// both handles.
template <typename T>
MathNode* CloneOf(const MathNodeHandle& a, const MathNodeHandle& b) {
  MathNodeHandle ca(a->Clone()), cb(b->Clone());
  if ((!ca.IsSet() && a.IsSet()) || (!cb.IsSet() && b.IsSet())) return nullptr;
  return new (std::nothrow) T(ca, cb);
}


}  // namespace

// MathBinaryNode.

int MathBinaryNode::MoveCursor(MathCursor& c, int dir, bool enter) {
  // Answer 0 means the move is done, 1 that it met an edge, 2 that the cursor is not in here. Only
  // a 2 sends the question on to the children, and a child that finishes the move ends the search,
  // so one call can't move the cursor twice.
  int r = TemplateStep(c, dir, enter);
  if (r == 1 && enter) r = EnterChild(c, dir);
  if (r != 2) return r;
  const int r1 = first_->MoveCursor(c, dir, enter);
  if (r1 == 0) return 0;
  const int r2 = second_->MoveCursor(c, dir, enter);
  if (r2 == 0) return 0;
  if (r1 == 1 || r2 == 1) return CrossChildren(c, dir, r1, r2);
  return 2;
}

// Leaves the cursor alone and passes the edge on to the caller; a template that handles the
// crossing itself overrides this.
int MathBinaryNode::CrossChildren(MathCursor&, int, int, int) { return 1; }

// Answers 1 when only a is found here, 2 when only b is, 3 for both. A child's 3 returns at once
// and keeps the tighter range that child wrote. With a in the first child and b in the second, r1
// = 1 and r2 = 2, so result becomes 1, then 3, and the range spans the whole template.
int MathBinaryNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  const int r0 = MathNode::ResolveSelection(a, b, out);
  if (r0 == 3) return 3;
  const int r1 = first_->ResolveSelection(a, b, out);
  if (r1 == 3) return 3;
  const int r2 = second_->ResolveSelection(a, b, out);
  if (r2 == 3) return 3;
  int result = 0;
  // A range runs between positions of one node, so an end found inside a child is lifted to the
  // template's own edge: a to 0 and b to 1, whichever child held it.
  if (r0 == 1 || r1 == 1 || r2 == 1) {
    result = 1;
    a = MathCursor(this, 0);
  }
  if (r0 == 2 || r1 == 2 || r2 == 2) {
    result = result == 1 ? 3 : 2;
    b = MathCursor(this, 1);
    out = MathRange(this, 0, 1);
  }
  return result;
}

void MathBinaryNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int dir, MathCursor& c,
                                int& code) {
  MathNodeHandle self(this);
  if (target.RefersTo(this)) {
    code = 1;
    out.Assign(self);
    return;
  }
  MathNodeHandle r1;
  first_->LocateNode(r1, target, dir, c, code);
  // The child answers with the node that is to stand in its place, so the answer must be stored
  // back. It passes through r1 so that first_ is not overwritten while its node is still running.
  first_ = r1;
  // Code 2 means the target is still being sought. After a hit the second child is left out, so it
  // can't change the code or cursor already set.
  if (code == 2) {
    MathNodeHandle r2;
    second_->LocateNode(r2, target, dir, c, code);
    second_ = r2;
  }
  out.Assign(self);
}

// A range on the template itself is left to the base class. Any other range goes to both children,
// since nothing here tells which of them holds it.
void MathBinaryNode::DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) {
  if (range.Node().RefersTo(this)) {
    MathNode::DeleteSelection(out, range, caret);
    return;
  }
  MathNodeHandle self(this), r1, r2;
  first_->DeleteSelection(r1, range, caret);
  first_ = r1;
  second_->DeleteSelection(r2, range, caret);
  second_ = r2;
  out.Assign(self);
}

void MathBinaryNode::InsertNodeAtCursor(MathNodeHandle& out, MathCursor& c, const MathNodeHandle& node) {
  if (c.IsIn(this)) {
    InsertNodeAt(out, node, c.Position(), c);
    return;
  }
  MathNodeHandle self(this), r1, r2;
  first_->InsertNodeAtCursor(r1, c, node);
  first_ = r1;
  second_->InsertNodeAtCursor(r2, c, node);
  second_ = r2;
  out.Assign(self);
}

void MathBinaryNode::InsertTextAtCursor(MathNodeHandle& out, MathCursor& c, const CalcString& text) {
  if (c.IsIn(this)) {
    InsertTextAt(out, text, c.Position(), c);
    return;
  }
  MathNodeHandle self(this), r1, r2;
  first_->InsertTextAtCursor(r1, c, text);
  first_ = r1;
  second_->InsertTextAtCursor(r2, c, text);
  second_ = r2;
  out.Assign(self);
}

// A nonzero answer from the visitor stops the walk, so the second child is then not visited.
int MathBinaryNode::Accept(MathNodeVisitor& v) {
  const int r = v.Visit(first_.NodeOrNull());
  if (r != 0) return r;
  return v.Visit(second_.NodeOrNull());
}

void MathBinaryNode::CountNodes(MathSizeCount& count) const {
  ++count.nodes;
  first_->CountNodes(count);
  second_->CountNodes(count);
}

// The order is part of the stored form: swapping the calls would exchange, say, numerator and
// denominator in saved documents.
void MathBinaryNode::WriteContents(McsStream& stream) const {
  first_->Save(stream);
  second_->Save(stream);
}

// Direction 2 is left and 3 is right; position 0 lies before the template and 1 behind it. Any
// other pairing returns 1 with the cursor unchanged.
int MathBinaryNode::EnterOrdered(MathCursor& c, int dir, const MathNodeHandle& firstVisited,
                                 const MathNodeHandle& last) {
  if (dir == 2 && c.Position() == 1) {
    c = MathCursor(last, last->Length());
    return 0;
  }
  if (dir == 3 && c.Position() == 0) {
    c = MathCursor(firstVisited, 0);
    return 0;
  }
  return 1;
}

// In a root, firstVisited is the index and last the radicand: moving right from the index's end
// goes to the radicand's start, and from the radicand's end to position 1 of the template.
int MathBinaryNode::CrossOrdered(MathCursor& c, int dir, bool firstVisitedAtEdge, bool lastAtEdge,
                                 const MathNodeHandle& firstVisited, const MathNodeHandle& last) {
  if (dir == 2) {
    c = lastAtEdge ? MathCursor(firstVisited, firstVisited->Length()) : MathCursor(this, 0);
    return 0;
  }
  if (dir == 3) {
    c = firstVisitedAtEdge ? MathCursor(last, 0) : MathCursor(this, 1);
    return 0;
  }
  return 1;
}

// MathFractionNode.

MathNode* MathFractionNode::Clone() const { return CloneOf<MathFractionNode>(first_, second_); }

MathBounds MathFractionNode::MeasureBox(EditControl* edit) {
  first_->Layout(edit);
  second_->Layout(edit);
  const int hd = MathMeasureChar(-1, nullptr).y;
  // Puts the baseline half a character below the bar, so the bar runs at mid-height of
  // neighbouring text. With both parts 10 high and hd 10, the box is 22 high and the descent 6;
  // the baseline is at 16, the bar at 11.
  descent_ = static_cast<std::int16_t>(second_->Height() + 1 - hd / 2);
  const int w = std::max(first_->Width(), second_->Width()) + 2;
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + w),
                    static_cast<std::int16_t>(Top() + first_->Height() + 2 + second_->Height()));
}

void MathFractionNode::PlaceChildren(MathPoint o) {
  // The narrower part is centred: widths 30 and 11 shift the second by 19 / 2 = 9, and the odd
  // pixel stays on its right.
  const int wide = std::max(first_->Width(), second_->Width());
  first_->MoveTo(MathPoint::Make(o.x + 1 + (wide - first_->Width()) / 2, o.y));
  second_->MoveTo(MathPoint::Make(o.x + 1 + (wide - second_->Width()) / 2, o.y + first_->Height() + 2));
}

void MathFractionNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  first_->Draw(edit, 0);
  second_->Draw(edit, 0);
  if (edit == nullptr) return;
  const int y = Top() + first_->Height() + 1;
  edit->DrawLine(P(Left() + 2, y), P(Right() - 2, y));
}

void MathFractionNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  // The outer pair keeps the fraction one operand in the surrounding text: 1 over 2, then a power,
  // gives ((1)/(2))^3. Each piece carries the cursor position it stands for.
  w.WriteAtom(MathCursor(this, 0), "((");
  first_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(first_, first_->Length()), ")/");
  w.WriteAtom(MathCursor(second_, 0), "(");
  second_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(second_, second_->Length()), "))");
}

MathCursor MathFractionNode::CursorInside(MathPoint p) {
  if (p.y < Top() + first_->Height()) return first_->CursorAt(p);
  return second_->CursorAt(p);
}

int MathFractionNode::EnterChild(MathCursor& c, int dir) {
  // Sideways entry picks the wider part, the numerator on a tie. The widths come from the last
  // layout.
  const MathNodeHandle& part = first_->Width() >= second_->Width() ? first_ : second_;
  if (dir == 2 && c.Position() == 1) {
    c = MathCursor(part, part->Length());
    return 0;
  }
  if (dir == 3 && c.Position() == 0) {
    c = MathCursor(part, 0);
    return 0;
  }
  return 1;
}

int MathFractionNode::CrossChildren(MathCursor& c, int dir, int r1, int r2) {
  // Sideways moves leave the fraction instead of running into the other part; only up and down
  // change parts.
  if (dir == 2) {
    c = MathCursor(this, 0);
    return 0;
  }
  if (dir == 3) {
    c = MathCursor(this, 1);
    return 0;
  }
  // The caret's point is taken before c changes, so the cursor lands near the same horizontal
  // place in the other part. Up from the numerator or down from the denominator returns 1 for the
  // caller to handle.
  const MathPoint at = c.CaretPoint();
  if (dir == 0 && r2 == 1) {
    c = first_->CursorAt(at);
    return 0;
  }
  if (dir == 1 && r1 == 1) {
    c = second_->CursorAt(at);
    return 0;
  }
  return 1;
}

void MathFractionNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int dir, MathCursor& c,
                                  int& code) {
  MathNodeHandle self(this);
  const bool inFirst = target.IsSet() && target.SameNode(first_);
  const bool inSecond = target.IsSet() && target.SameNode(second_);
  if (target.RefersTo(this) || inFirst || inSecond) {
    // The target part is dropped together with its content, so callers must pass only an empty
    // one. Code 1 hands the whole fraction back for removal.
    const MathNodeHandle& other = inFirst ? second_ : first_;
    if (target.RefersTo(this) || other->Length() == 0) {
      code = 1;
      out.Assign(self);
      return;
    }
    code = 0;
    const MathNodeHandle keep(other);
    c = MathCursor(keep, dir == 2 ? keep->Length() : 0);
    out.Assign(keep);
    return;
  }
  MathBinaryNode::LocateNode(out, target, dir, c, code);
}

// MathNthRootNode: index (second) left of the sign, radicand (first) under it.

MathNode* MathNthRootNode::Clone() const { return CloneOf<MathNthRootNode>(first_, second_); }

MathBounds MathNthRootNode::MeasureBox(EditControl* edit) {
  first_->Layout(edit);
  second_->Layout(edit);
  // The radicand needs 3 pixels above and 2 below, the index 8 below. With both 10 high, a = 15
  // and b = 18, so the height is 18 and the radicand starts at 3 + 1 = 4.
  const int a = first_->Height() + 5, b = second_->Height() + 8;
  const int height = std::max(a, b);
  const int radicandTop = 3 + (a <= b ? (b - a) / 2 : 0);
  descent_ = static_cast<std::int16_t>(first_->Descent() + (height - (radicandTop + first_->Height())));
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + second_->Width() + first_->Width() + 9),
                    static_cast<std::int16_t>(Top() + height));
}

void MathNthRootNode::PlaceChildren(MathPoint) {
  // These formulas must stay in step with MeasureBox. A radicand of 20 and an index of 10 give 25
  // and 18, so the index starts at 7 and ends 8 above the bottom.
  const int a = first_->Height() + 5, b = second_->Height() + 8;
  second_->MoveTo(MathPoint::Make(Left() + 1, Top() + (a > b ? a - b : 0)));
  first_->MoveTo(MathPoint::Make(Left() + 1 + second_->Width() + 5, Top() + 3 + (a <= b ? (b - a) / 2 : 0)));
}

void MathNthRootNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  first_->Draw(edit, 0);
  second_->Draw(edit, 0);
  if (edit == nullptr) return;
  // The sign starts below the index, and its rising stroke ends one pixel left of the radicand.
  const int x0 = Left() + second_->Width() - 1, y1 = Top() + 1, y2 = Bottom() - 1;
  edit->DrawLine(P(x0, y2 - 6), P(x0 + 3, y2));
  edit->DrawLine(P(x0 + 3, y2), P(x0 + 6, y1));
  edit->DrawLine(P(x0 + 6, y1), P(Right() - 1, y1));
}

void MathNthRootNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  // The radicand is written first although the index stands left of it: the cube root of 8 becomes
  // (8)^(1/(3)).
  w.WriteAtom(MathCursor(this, 0), "(");
  first_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(first_, first_->Length()), ")^(1/");
  w.WriteAtom(MathCursor(second_, 0), "(");
  second_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(second_, second_->Length()), "))");
}

MathCursor MathNthRootNode::CursorInside(MathPoint p) {
  if (p.x < (second_->Right() + first_->Left()) / 2) return second_->CursorAt(p);
  return first_->CursorAt(p);
}
