// The behaviour every template shares, and the one-child template.
#include "backup/matheditor/nodes/math_template_node.h"

#include <new>

#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"

// Makes a template act as one unit of length 1 in its row, with position 0 at its left edge and 1
// at its right, while MathOneChildNode adds a child inside margins. Layout runs through
// MeasureBox, which lays out the child first; MoveTo then places the child from the content
// origin. Calls that do not concern the node itself are passed down to the child. An edit below
// may answer a different node, so the result handed back through out replaces child_, and the
// template answers itself to its own parent.
void MathTemplateNode::MoveTo(MathPoint p) {
  MathNode::MoveTo(p);
  PlaceChildren(ContentOrigin());
}

void MathTemplateNode::Layout(EditControl* edit) {
  MathBounds b = MeasureBox(edit);
  // InnerLeft and InnerRight each step one unit in from the box, and this widening pays for both.
  // With Left() 10, a child 20 wide and margins of 3 and 3, MeasureBox ends at 36, the box at 38,
  // and the inner span 11 to 37 keeps the full 26.
  b.right = static_cast<std::int16_t>(b.right + 2);
  SetBox(b);
}

void MathTemplateNode::WriteLinearPart(MathLinearWriter& writer, std::int16_t start, std::int16_t end) {
  if (start == 0 && end == 1) {
    WriteLinear(writer, nullptr);
  } else {
    // A span that does not cover the whole unit has no text of its own, so only an empty atom at
    // position 0 is written.
    writer.WriteAtom(MathCursor(this, 0), "");
  }
}

MathPoint MathTemplateNode::CaretPoint(std::int16_t pos) const {
  return MathPoint::Make(pos == 0 ? Left() : Right(), (Top() + Bottom()) / 2);
}

MathSegment MathTemplateNode::CaretLine(std::int16_t pos) const {
  const int x = pos == 0 ? Left() : Right();
  return MathSegment{MathPoint::Make(x, Top()), MathPoint::Make(x, Bottom())};
}

MathCursor MathTemplateNode::CursorAt(MathPoint p) {
  if (p.x < InnerLeft()) return MathCursor(this, 0);
  if (p.x > InnerRight()) return MathCursor(this, 1);
  return CursorInside(p);
}

// Direction 2 goes towards position 0 and direction 3 towards position 1. From position 1,
// direction 2 without enter jumps over the content to 0 and returns 0; from 0 it returns 1 with
// the cursor unchanged, so the caller has to carry on.
int MathTemplateNode::TemplateStep(MathCursor& c, int dir, bool enter) {
  if (!c.IsIn(this)) return 2;
  if (dir == 2) {
    if (c.Position() == 1) {
      if (!enter) {
        c.SetPosition(0);
        return 0;
      }
      return EnterChild(c, 2);
    }
    return 1;
  }
  if (dir == 3) {
    if (c.Position() == 0) {
      if (!enter) {
        c.SetPosition(1);
        return 0;
      }
      return EnterChild(c, 3);
    }
    return 1;
  }
  return 1;
}

int MathTemplateNode::MoveCursor(MathCursor& c, int dir, bool enter) { return TemplateStep(c, dir, enter); }

void MathTemplateNode::CopyRange(std::int32_t span, MathNodeHandle& out) {
  if (MathRange::SpanStart(span) == 0 && MathRange::SpanEnd(span) == 1) {
    // The whole span answers this very node, not a clone, so a caller that wants an independent
    // copy must clone it.
    out.Assign(MathNodeHandle(this));
  } else {
    out.Assign(MathNodeHandle(MathNewEmptyText(0)));
  }
}

void MathTemplateNode::DeleteSpan(MathNodeHandle& out, std::int32_t span) {
  if (MathRange::SpanStart(span) == 0 && MathRange::SpanEnd(span) == 1) {
    out.Assign(MathNodeHandle(MathNewEmptyText(0)));
  } else {
    out.Assign(MathNodeHandle(this));
  }
}

// The template cannot hold a neighbour itself, so a pair takes its place in the row. The caret
// ends up behind the inserted node: a node of length 3 inserted at 0 gives caret 3 in the pair,
// inserted at 1 it gives caret 4. The caret moves only if the pair could be allocated.
void MathTemplateNode::InsertNodeAt(MathNodeHandle& out, const MathNodeHandle& node, std::int16_t pos,
                                    MathCursor& caret) {
  MathNodeHandle self(this);
  if (pos == 0) {
    MathNodeHandle p(new (std::nothrow) MathPairNode(node, self));
    if (p.IsSet()) caret = MathCursor(p, node->Length());
    out.Assign(p);
  } else {
    MathNodeHandle p(new (std::nothrow) MathPairNode(self, node));
    if (p.IsSet()) caret = MathCursor(p, p->Length());
    out.Assign(p);
  }
}

void MathTemplateNode::InsertTextAt(MathNodeHandle& out, const CalcString& text, std::int16_t pos,
                                    MathCursor& caret) {
  MathNodeHandle t(new (std::nothrow) MathTextNode(text, 1, 0));
  InsertNodeAt(out, t, pos, caret);
}

// MathOneChildNode.

std::int16_t MathOneChildNode::Descent() const {
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  return static_cast<std::int16_t>(child_->Descent() + b);
}

void MathOneChildNode::Draw(EditControl* edit, std::int16_t from) {
  // A template is drawn whole or not at all; any other start position lies behind it.
  if (from != 0) return;
  DrawDecoration(edit);
  child_->Draw(edit, 0);
}

void MathOneChildNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  w.WriteAtom(MathCursor(this, 0), Opening());
  child_->WriteLinear(w, sel);
  // The closing atom is tied to the last position in the child, whereas the opening one belongs to
  // position 0 of the template.
  w.WriteAtom(MathCursor(child_, child_->Length()), Closing());
}

int MathOneChildNode::EnterChild(MathCursor& c, int dir) {
  if (dir == 2 && c.Position() == 1) {
    // Going left enters at the child's end and going right at its start, so the cursor always
    // continues from the side it came from.
    c = MathCursor(child_, child_->Length());
    return 0;
  }
  if (dir == 3 && c.Position() == 0) {
    c = MathCursor(child_, 0);
    return 0;
  }
  return 1;
}

int MathOneChildNode::MoveCursor(MathCursor& c, int dir, bool enter) {
  int r = TemplateStep(c, dir, enter);
  if (r == 1 && enter) r = EnterChild(c, dir);
  // Anything but 2 means the cursor stood on this node and the step is settled; only then is the
  // child left out.
  if (r != 2) return r;
  const int r2 = child_->MoveCursor(c, dir, enter);
  if (r2 == 0) return 0;
  // The child has run out of positions in this direction, so the cursor steps out onto the
  // template's edge on that side. From position 2 of a text "ab", direction 3 lands on position 1
  // of this node.
  if (r2 == 1) {
    if (dir == 2) {
      c = MathCursor(this, 0);
      return 0;
    }
    if (dir == 3) {
      c = MathCursor(this, 1);
      return 0;
    }
    return 1;
  }
  return 2;
}

// In the codes combined here 1 means a was found at this level or below, 2 that b was, and 3 that
// both were and out is filled in.
int MathOneChildNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  const int r0 = MathNode::ResolveSelection(a, b, out);
  if (r0 == 3) return 3;
  const int rc = child_->ResolveSelection(a, b, out);
  if (rc == 3) return 3;
  int result = 0;
  // An end that is not settled together with the other is widened to the template's edge, a to 0
  // and b to 1. If a lies in the child and b on this node, the result is 3 and the whole template
  // is selected.
  if (rc == 1 || r0 == 1) {
    result = 1;
    a = MathCursor(this, 0);
  }
  if (rc == 2 || r0 == 2) {
    result = result == 1 ? 3 : 2;
    b = MathCursor(this, 1);
    out = MathRange(this, 0, 1);
  }
  return result;
}

void MathOneChildNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int dir, MathCursor& c,
                                  int& code) {
  MathNodeHandle self(this);
  if (target.RefersTo(this)) {
    code = 1;
    out.Assign(self);
    return;
  }
  MathNodeHandle r;
  child_->LocateNode(r, target, dir, c, code);
  child_ = r;
  out.Assign(self);
}

void MathOneChildNode::DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) {
  if (range.Node().RefersTo(this)) {
    MathNode::DeleteSelection(out, range, caret);
    return;
  }
  MathNodeHandle self(this), r;
  child_->DeleteSelection(r, range, caret);
  child_ = r;
  out.Assign(self);
}

void MathOneChildNode::InsertNodeAtCursor(MathNodeHandle& out, MathCursor& c, const MathNodeHandle& node) {
  if (c.IsIn(this)) {
    // The position is passed by value, so it stays valid although c is also the caret that gets
    // rewritten.
    InsertNodeAt(out, node, c.Position(), c);
    return;
  }
  MathNodeHandle self(this), r;
  child_->InsertNodeAtCursor(r, c, node);
  child_ = r;
  out.Assign(self);
}

void MathOneChildNode::InsertTextAtCursor(MathNodeHandle& out, MathCursor& c, const CalcString& text) {
  if (c.IsIn(this)) {
    InsertTextAt(out, text, c.Position(), c);
    return;
  }
  MathNodeHandle self(this), r;
  child_->InsertTextAtCursor(r, c, text);
  child_ = r;
  out.Assign(self);
}

int MathOneChildNode::Accept(MathNodeVisitor& v) {
  const int r = v.Test(this);
  // A nonzero answer from the visitor ends the walk here and is returned unchanged, without going
  // into the child.
  if (r != 0) return r;
  return v.Visit(child_.NodeOrNull());
}

void MathOneChildNode::CountNodes(MathSizeCount& count) const {
  ++count.nodes;
  child_->CountNodes(count);
}

void MathOneChildNode::WriteContents(McsStream& stream) const { child_->Save(stream); }

void MathOneChildNode::PlaceChildren(MathPoint origin) {
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  child_->MoveTo(MathPoint::Make(origin.x + l, origin.y + t));
}

MathBounds MathOneChildNode::MeasureBox(EditControl* edit) {
  // The child must be laid out before its width and height are read below.
  child_->Layout(edit);
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  int h = child_->Height();
  // An empty child without a size would collapse the decoration, so it gets the height of a
  // character, plus the one unit that text layout also adds.
  if (h <= 1) h = MathMeasureChar(-1, nullptr).y + 1;
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + child_->Width() + l + r),
                    static_cast<std::int16_t>(Top() + h + t + b));
}

MathCursor MathOneChildNode::CursorInside(MathPoint p) {
  int l = 0, r = 0, t = 0, b = 0;
  Margins(l, r, t, b);
  // The outer half of a margin belongs to the template, the inner half to the child. With
  // InnerLeft() 11 and a left margin of 6, x 13 gives position 0 and x 14 goes to the child.
  if (p.x < InnerLeft() + l / 2) return MathCursor(this, 0);
  if (p.x > InnerRight() - r / 2) return MathCursor(this, 1);
  return child_->CursorAt(p);
}
