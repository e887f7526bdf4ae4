// MathPairNode: alignment, flattened positions and editing through both sides.
#include "backup/matheditor/nodes/math_pair_node.h"

#include <algorithm>
#include <new>

#include "backup/matheditor/nodes/math_text_node.h"

namespace {

// Joins two nodes into one row with a single run of positions: the first side's come first, and
// the second side's follow, shifted by L(). Calls are split at that seam and passed on with local
// positions, and LiftCursor turns a cursor on either side back into one on the pair. Most edits
// store the sides' answers back, and then UpdateExtent has to run before LiftCursor, because the
// shift uses the new first length. Callers must take the node in out, since a deletion can answer
// one side or a new pair.
struct Parts {
  int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
  bool FirstEmpty() const { return s1 == e1; }
  bool SecondEmpty() const { return s2 == e2; }
};

// Cuts a range at the seam into local ranges. With L = 5, 2 to 8 becomes 2 to 5 and 0 to 3, while
// 6 to 8 becomes 1 to 3 in the second side alone. An untouched side keeps 0 to 0 and counts as
// empty.
Parts Split(int s, int e, int L) {
  Parts p;
  if (s >= L) {
    p.s2 = s - L;
    p.e2 = e - L;
  } else if (e > L) {
    p.s1 = s;
    p.e1 = L;
    p.e2 = e - L;
  } else {
    p.s1 = s;
    p.e1 = e;
  }
  return p;
}

}  // namespace

MathPairNode::MathPairNode(const MathNodeHandle& first, const MathNodeHandle& second)
    : first_(first), second_(second) {
  UpdateExtent();
}

// The side with the smaller ascent moves down by the difference: ascents 12 and 8 give offsets 0
// and 4.
void MathPairNode::AlignOffsets(int& o1, int& o2) const {
  const int a = first_->Ascent(), b = second_->Ascent();
  if (b < a) {
    o2 = a - b;
    o1 = 0;
  } else {
    o1 = b - a;
    o2 = 0;
  }
}

// With L() = 5, position 2 of the second side becomes 7. A cursor deeper inside a side is left
// alone, since it is not on a direct child.
void MathPairNode::LiftCursor(MathCursor& c) {
  if (c.Node().SameNode(first_)) {
    c = MathCursor(this, c.Position());
  } else if (c.Node().SameNode(second_)) {
    c = MathCursor(this, c.Position() + L());
  }
}

void MathPairNode::MoveTo(MathPoint p) {
  MathNode::MoveTo(p);
  int o1 = 0, o2 = 0;
  AlignOffsets(o1, o2);
  first_->MoveTo(p.Plus(0, o1));
  second_->MoveTo(p.Plus(first_->Width(), o2));
}

void MathPairNode::Layout(EditControl* edit) {
  MathNodeHandle temporary;
  LayoutInto(edit, temporary);
}

void MathPairNode::LayoutInto(EditControl* edit, MathNodeHandle& out) {
  // The same handle passes through both sides in reading order, so a power in the second side can
  // take its base from what the first side left there. Layout starts with an empty handle, which
  // means nothing stands before the row.
  first_->LayoutInto(edit, out);
  second_->LayoutInto(edit, out);
  descent_ = std::max(first_->Descent(), second_->Descent());
  int o1 = 0, o2 = 0;
  AlignOffsets(o1, o2);
  // Heights count from the shifted tops: with offsets 0 and 4 and heights 15 and 14 the row is
  // max(15, 18) = 18 high.
  SetSize(first_->Width() + second_->Width(), std::max(o1 + first_->Height(), o2 + second_->Height()));
}

void MathPairNode::Draw(EditControl* edit, std::int16_t from) {
  if (from < L()) {
    first_->Draw(edit, from);
    second_->Draw(edit, 0);
  } else {
    second_->Draw(edit, static_cast<std::int16_t>(from - L()));
  }
}

void MathPairNode::WriteLinearPart(MathLinearWriter& w, std::int16_t s, std::int16_t e) {
  const Parts p = Split(s, e, L());
  if (!p.FirstEmpty()) first_->WriteLinearPart(w, static_cast<std::int16_t>(p.s1), static_cast<std::int16_t>(p.e1));
  if (!p.SecondEmpty()) second_->WriteLinearPart(w, static_cast<std::int16_t>(p.s2), static_cast<std::int16_t>(p.e2));
}

void MathPairNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  // A selection on the pair is in flattened positions that neither side knows, so it is written
  // here and not passed down.
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  first_->WriteLinear(w, sel);
  second_->WriteLinear(w, sel);
}

MathPoint MathPairNode::CaretPoint(std::int16_t p) const {
  // The seam is both the end of the first side and the start of the second; the second side
  // answers for it.
  return p < L() ? first_->CaretPoint(p) : second_->CaretPoint(static_cast<std::int16_t>(p - L()));
}

MathSegment MathPairNode::CaretLine(std::int16_t p) const {
  return p < L() ? first_->CaretLine(p) : second_->CaretLine(static_cast<std::int16_t>(p - L()));
}

MathBounds MathPairNode::RangeBounds(std::int16_t s, std::int16_t e) const {
  const std::int16_t l = L();
  // Across the seam the left edge comes from the first side and the right edge from the second,
  // while top and bottom take the outermost values.
  if (s < l && e > l) {
    MathBounds b1 = first_->RangeBounds(s, l);
    const MathBounds b2 = second_->RangeBounds(0, static_cast<std::int16_t>(e - l));
    b1.right = b2.right;
    b1.top = std::min(b1.top, b2.top);
    b1.bottom = std::max(b1.bottom, b2.bottom);
    return b1;
  }
  if (s < l) return first_->RangeBounds(s, e);
  return second_->RangeBounds(static_cast<std::int16_t>(s - l), static_cast<std::int16_t>(e - l));
}

std::int16_t MathPairNode::NearestPosition(MathPoint p) const {
  // A point exactly on the edge already belongs to the second side, whose answer needs the shift
  // by L().
  if (p.x < FirstRightEdge()) return first_->NearestPosition(p);
  return static_cast<std::int16_t>(L() + second_->NearestPosition(p));
}

std::int16_t MathPairNode::PositionUnder(MathPoint p) const {
  if (p.x < FirstRightEdge()) return first_->PositionUnder(p);
  return static_cast<std::int16_t>(L() + second_->PositionUnder(p));
}

std::int16_t MathPairNode::PositionAfter(MathPoint p) const {
  if (p.x < FirstRightEdge()) return first_->PositionAfter(p);
  return static_cast<std::int16_t>(L() + second_->PositionAfter(p));
}

MathNode* MathPairNode::Clone() const {
  MathNodeHandle a(first_->Clone()), b(second_->Clone());
  if (!a.IsSet() && first_.IsSet()) return nullptr;
  if (!b.IsSet() && second_.IsSet()) return nullptr;
  return new (std::nothrow) MathPairNode(a, b);
}

MathCursor MathPairNode::CursorAt(MathPoint p) {
  MathCursor c = p.x < FirstRightEdge() ? first_->CursorAt(p) : second_->CursorAt(p);
  LiftCursor(c);
  return c;
}

// Answers 0 when the cursor moved, 1 when it is here but cannot go that way, and 2 when it is not
// in this pair. The sides are asked first, because the cursor may stand deeper, and a 0 or 1 from
// them is final.
int MathPairNode::MoveCursor(MathCursor& c, int dir, bool enter) {
  int r = first_->MoveCursor(c, dir, enter);
  if (r != 0 && r != 1) r = second_->MoveCursor(c, dir, enter);
  if (r != 0 && r != 1) {
    if (c.IsIn(this)) {
      const int pos = c.Position(), l = L();
      if (enter) {
        // At the seam the direction picks the side. With L() = 5, position 5 enters the second
        // side at 0 for direction 3, but the first side at its end for direction 2.
        if (dir == 3) {
          if (pos < l) {
            c = MathCursor(first_, pos);
            r = first_->MoveCursor(c, 3, true);
          } else {
            c = MathCursor(second_, pos - l);
            r = second_->MoveCursor(c, 3, true);
          }
        } else if (dir == 2) {
          if (pos > l) {
            c = MathCursor(second_, pos - l);
            r = second_->MoveCursor(c, 2, true);
          } else {
            c = MathCursor(first_, pos);
            r = first_->MoveCursor(c, 2, true);
          }
        } else {
          r = 1;
        }
      } else if (dir == 2) {
        // The comma expression moves the cursor and then yields 0.
        r = pos > 0 ? (c.Retreat(1), 0) : 1;
      } else if (dir == 3) {
        r = pos < Length() ? (c.Advance(1), 0) : 1;
      } else {
        r = 1;
      }
    } else {
      r = 2;
    }
  }
  LiftCursor(c);
  return r;
}

int MathPairNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  int r = first_->ResolveSelection(a, b, out);
  // An answer of 3 means that a side has settled the selection by itself. Otherwise both ends are
  // lifted, so ends on different sides become two positions of this one node before the base class
  // gets them.
  if (r == 3) return 3;
  r = second_->ResolveSelection(a, b, out);
  if (r == 3) return 3;
  LiftCursor(a);
  LiftCursor(b);
  return MathNode::ResolveSelection(a, b, out);
}

void MathPairNode::CopyRange(std::int32_t span, MathNodeHandle& out) {
  const int s = MathRange::SpanStart(span), e = MathRange::SpanEnd(span), l = L();
  // Ranges that match a side or the whole pair answer the existing node; only partial ranges go on
  // to build something.
  if (s == l && e == Length()) {
    out.Assign(second_);
    return;
  }
  if (s == 0 && e == Length()) {
    out.Assign(MathNodeHandle(this));
    return;
  }
  if (s == 0 && e == l) {
    out.Assign(first_);
    return;
  }
  const Parts p = Split(s, e, l);
  // An empty range also comes through here and answers an unset handle.
  if (p.FirstEmpty()) {
    MathNodeHandle b;
    if (!p.SecondEmpty()) second_->CopyRange(MathRange::MakeSpan(p.s2, p.e2), b);
    out.Assign(b);
    return;
  }
  MathNodeHandle a;
  first_->CopyRange(MathRange::MakeSpan(p.s1, p.e1), a);
  if (p.SecondEmpty()) {
    out.Assign(a);
    return;
  }
  MathNodeHandle b;
  second_->CopyRange(MathRange::MakeSpan(p.s2, p.e2), b);
  out.Assign(MathNodeHandle(new (std::nothrow) MathPairNode(a, b)));
}

void MathPairNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int dir, MathCursor& c, int& code) {
  MathNodeHandle self(this);
  if (target.RefersTo(this)) {
    code = 1;
    out.Assign(self);
    return;
  }
  MathNodeHandle r;
  first_->LocateNode(r, target, dir, c, code);
  first_ = r;
  // Code 2 after the first side means that the target was not there, and only then is the second
  // side searched.
  if (code == 2) {
    MathNodeHandle r2;
    second_->LocateNode(r2, target, dir, c, code);
    second_ = r2;
  }
  UpdateExtent();
  LiftCursor(c);
  out.Assign(self);
}

void MathPairNode::DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) {
  if (range.Node().RefersTo(this)) {
    MathNode::DeleteSelection(out, range, caret);
    return;
  }
  MathNodeHandle self(this);
  MathNodeHandle r1, r2;
  first_->DeleteSelection(r1, range, caret);
  first_ = r1;
  second_->DeleteSelection(r2, range, caret);
  second_ = r2;
  // A side emptied by the deletion is dropped and the other takes the pair's place, with the caret
  // at the former seam: the start of the second side or the end of the first. If both are empty,
  // the second is answered.
  if (first_->Length() == 0) {
    caret = MathCursor(second_, 0);
    out.Assign(second_);
  } else if (second_->Length() == 0) {
    caret = MathCursor(first_, first_->Length());
    out.Assign(first_);
  } else {
    UpdateExtent();
    LiftCursor(caret);
    out.Assign(self);
  }
}

void MathPairNode::DeleteSpan(MathNodeHandle& out, std::int32_t span) {
  const int s = MathRange::SpanStart(span), e = MathRange::SpanEnd(span), l = L();
  const Parts p = Split(s, e, l);
  // The tail goes with the whole second side, so what is left of the first is the answer. With L()
  // = 5 and length 9, span 3 to 9 deletes 3 to 5 in the first side.
  if (s > 0 && s <= l && e == Length()) {
    MathNodeHandle a;
    first_->DeleteSpan(a, MathRange::MakeSpan(p.s1, p.e1));
    out.Assign(a);
    return;
  }
  if (s == 0 && e == Length()) {
    // Deleting everything answers an empty text node, so the row still has a node for the cursor.
    out.Assign(MathNodeHandle(MathNewEmptyText(0)));
    return;
  }
  // The whole first side goes: with L() = 5, span 0 to 7 deletes 0 to 2 in the second side, which
  // becomes the answer.
  if (s == 0 && e >= l) {
    MathNodeHandle b;
    second_->DeleteSpan(b, MathRange::MakeSpan(p.s2, p.e2));
    out.Assign(b);
    return;
  }
  // Both sides keep some content here. The answer is a new pair, and a side outside the span is
  // reused as it is.
  MathNodeHandle a(first_), b(second_);
  if (!p.FirstEmpty()) {
    MathNodeHandle r;
    first_->DeleteSpan(r, MathRange::MakeSpan(p.s1, p.e1));
    a = r;
  }
  if (!p.SecondEmpty()) {
    MathNodeHandle r;
    second_->DeleteSpan(r, MathRange::MakeSpan(p.s2, p.e2));
    b = r;
  }
  out.Assign(MathNodeHandle(new (std::nothrow) MathPairNode(a, b)));
}

void MathPairNode::InsertNodeAtCursor(MathNodeHandle& out, MathCursor& c, const MathNodeHandle& node) {
  // A cursor on the pair carries a flattened position and is handled here; any other cursor is
  // offered to both sides, and each answer replaces its side.
  if (c.IsIn(this)) {
    InsertNodeAt(out, node, c.Position(), c);
    return;
  }
  MathNodeHandle self(this);
  MathNodeHandle r1, r2;
  first_->InsertNodeAtCursor(r1, c, node);
  first_ = r1;
  second_->InsertNodeAtCursor(r2, c, node);
  second_ = r2;
  UpdateExtent();
  LiftCursor(c);
  out.Assign(self);
}

void MathPairNode::InsertNodeAt(MathNodeHandle& out, const MathNodeHandle& node, std::int16_t p, MathCursor& caret) {
  MathNodeHandle self(this);
  const int l = L();
  MathNodeHandle r;
  // A node inserted at the seam goes to the start of the second side.
  if (p < l) {
    first_->InsertNodeAt(r, node, p, caret);
    first_ = r;
  } else {
    second_->InsertNodeAt(r, node, static_cast<std::int16_t>(p - l), caret);
    second_ = r;
  }
  // A cursor into the old side's position is lifted by the new first length.
  UpdateExtent();
  LiftCursor(caret);
  out.Assign(self);
}

void MathPairNode::InsertTextAtCursor(MathNodeHandle& out, MathCursor& c, const CalcString& text) {
  if (c.IsIn(this)) {
    InsertTextAt(out, text, c.Position(), c);
    return;
  }
  MathNodeHandle self(this);
  MathNodeHandle r1, r2;
  first_->InsertTextAtCursor(r1, c, text);
  first_ = r1;
  second_->InsertTextAtCursor(r2, c, text);
  second_ = r2;
  UpdateExtent();
  LiftCursor(c);
  out.Assign(self);
}

void MathPairNode::InsertTextAt(MathNodeHandle& out, const CalcString& text, std::int16_t p, MathCursor& caret) {
  MathNodeHandle self(this);
  const int l = L();
  MathNodeHandle r;
  if (p < l) {
    // The caret is put on the side first, so that it matches the local position passed with it;
    // LiftCursor turns it back into a pair position afterwards.
    caret = MathCursor(first_, p);
    first_->InsertTextAt(r, text, p, caret);
    first_ = r;
  } else {
    caret = MathCursor(second_, p - l);
    second_->InsertTextAt(r, text, static_cast<std::int16_t>(p - l), caret);
    second_ = r;
  }
  UpdateExtent();
  LiftCursor(caret);
  out.Assign(self);
}

bool MathPairNode::IsTextRange(std::int16_t s, std::int16_t e) const {
  const std::int16_t l = L();
  // A range across the seam is not a text range, even between two texts. An empty range at the
  // seam is put to the first side.
  if (e > l) {
    if (s < l) return false;
    return second_->IsTextRange(static_cast<std::int16_t>(s - l), static_cast<std::int16_t>(e - l));
  }
  return first_->IsTextRange(s, e);
}

int MathPairNode::Accept(MathNodeVisitor& v) {
  const int r = v.Visit(first_.NodeOrNull());
  // A nonzero answer ends the walk, so a search that has its match skips the second side.
  if (r != 0) return r;
  return v.Visit(second_.NodeOrNull());
}

void MathPairNode::CountNodes(MathSizeCount& count) const {
  ++count.nodes;
  first_->CountNodes(count);
  second_->CountNodes(count);
}

void MathPairNode::WriteContents(McsStream& stream) const {
  // First side before second, the order in which ReadPair reads them back.
  first_->Save(stream);
  second_->Save(stream);
}
