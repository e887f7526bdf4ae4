// MathTextNode: measuring, drawing, hit tests and character editing.
#include "backup/matheditor/nodes/math_text_node.h"

#include <new>

#include "backup/framework/editing/editing_widget.h"
#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/widgets/text_mixin.h"

// Keeps a run of text whose positions count characters, not bytes; byte offsets are looked up when
// a part is measured. Text changes pass through SetText, which recounts the length that cursor
// moves, hit tests and edits rely on. Layout sets the box, and caret lines and hit tests then add
// character widths to its left edge. Text edits change the node in place and answer it through
// out, except on the shared empty node, while inserting another kind of node answers a pair or,
// for an empty text, the inserted node.
MathNode* MathNewEmptyText(int kind) { return new (std::nothrow) MathTextNode("", kind); }

MathTextNode::MathTextNode(const CalcString& text, int, int kind) : kind_(static_cast<std::uint8_t>(kind)) {
  SetText(text);
}

void MathTextNode::SetText(const CalcString& text) {
  text_ = text;
  // The length must follow the text at once. Three characters of which one takes two bytes have a
  // byte length of 4 but a length of 3.
  SetLength(MathCharsInBytes(text_.Text(), text_.ByteLength()));
}

// Only font 1 is remembered; null and every other font fall back to font 0.
void MathTextNode::SetFont(const GuiFont* font) { fontFlag_ = font != nullptr && font == GuiGetFont(1) ? 1 : 0; }

const GuiFont* MathTextNode::Font() const { return GuiGetFont(fontFlag_ != 0 ? 1 : 0); }

int MathTextNode::PrefixWidth(int position) const {
  if (position <= 0) return 0;
  // The prefix is measured as one run up to the byte offset of the position, so multi-byte
  // characters are not cut.
  return MathMeasureText(text_.Text(), MathCharToByte(text_.Text(), position), Font()).x;
}

// The position must be below Length(), since the character starting there is read.
int MathTextNode::CharWidth(int position) const {
  const char* p = text_.Text() + MathCharToByte(text_.Text(), position);
  return MathMeasureText(p, MathCharBytes(p), Font()).x;
}

void MathTextNode::Layout(EditControl*) {
  MathPoint size;
  if (Length() > 0) {
    size = MathMeasureText(text_.Text(), -1, Font());
  } else if (kind_ != 2) {
    size = MathMeasureText(nullptr, -1, Font());
  }
  // The extra unit of height is the row above the text: Draw starts one below Top().
  SetSize(size.x, size.y + 1);
}

void MathTextNode::Draw(EditControl* edit, std::int16_t) {
  if (edit == nullptr) return;
  if (Length() > 0) {
    edit->DrawCalcString(GuiPoint{Left(), static_cast<std::int16_t>(Top() + 1)}, text_, Font());
  } else if (kind_ == 0) {
    // The outline is drawn with inclusive edges.
    const Rect inner{static_cast<std::int16_t>(Left() + 1), static_cast<std::int16_t>(Top() + 2),
                     static_cast<std::int16_t>(Right() - 2), static_cast<std::int16_t>(Bottom() - 3)};
    edit->DrawFrameRect(&inner);
  }
}

void MathTextNode::WriteLinearPart(MathLinearWriter& writer, std::int16_t start, std::int16_t end) {
  writer.WriteChars(MathCursor(this, start), MathSubText(text_, start, end).Text());
}

void MathTextNode::WriteLinear(MathLinearWriter& writer, const MathRange* selection) {
  if (selection != nullptr && selection->Node().RefersTo(this)) {
    WriteSelected(writer, selection->Start(), selection->End());
    return;
  }
  writer.WriteChars(MathCursor(this, 0), text_.Text());
}

MathSegment MathTextNode::CaretLine(std::int16_t position) const {
  const int x = Left() + PrefixWidth(position);
  return MathSegment{MathPoint::Make(x, Top()), MathPoint::Make(x, Bottom())};
}

MathPoint MathTextNode::CaretPoint(std::int16_t position) const {
  const MathSegment s = CaretLine(position);
  return MathPoint::Midpoint(s.top, s.bottom);
}

MathBounds MathTextNode::RangeBounds(std::int16_t start, std::int16_t end) const {
  // Both prefix widths would be 0 in an empty node, so the range takes the full width of the
  // placeholder instead of vanishing.
  if (Length() == 0) return MathBounds(Left(), static_cast<std::int16_t>(Top() + 1), Right(),
                                       static_cast<std::int16_t>(Bottom() - 1));
  return MathBounds(static_cast<std::int16_t>(Left() + PrefixWidth(start)), Top(),
                    static_cast<std::int16_t>(Left() + PrefixWidth(end)), Bottom());
}

// Picks the gap between characters closest to the point, switching at the middle of each
// character. With widths 10 and 6, a point 8 right of Left() gives 1 and a point 14 right gives 2.
// A node without width answers -1.
std::int16_t MathTextNode::NearestPosition(MathPoint p) const {
  if (Width() == 0) return -1;
  int dx = p.x - Left();
  for (int i = 0; i < Length(); ++i) {
    const int w = CharWidth(i);
    if (w / 2 >= dx) return static_cast<std::int16_t>(i);
    dx -= w;
  }
  return Length();
}

// Finds the character that covers the point, not the closest gap: with widths 10 and 6, a point 8
// right of Left() gives 0 where NearestPosition gives 1. A point outside the box gives -1, from
// which PositionAfter makes 0.
std::int16_t MathTextNode::PositionUnder(MathPoint p) const {
  if (p.x < Left() || p.x > Right() || p.y < Top() || p.y > Bottom()) return -1;
  int dx = p.x - Left();
  for (int i = 0; i < Length(); ++i) {
    const int w = CharWidth(i);
    if (dx < w) return static_cast<std::int16_t>(i);
    dx -= w;
  }
  return Length();
}

MathNode* MathTextNode::Clone() const {
  auto* copy = new (std::nothrow) MathTextNode(text_, 1, kind_);
  // The constructor takes no font, so the flag has to be carried over separately.
  if (copy != nullptr) copy->fontFlag_ = fontFlag_;
  return copy;
}

int MathTextNode::MoveCursor(MathCursor& cursor, int direction, bool) {
  if (!cursor.IsIn(this)) return 2;
  if (direction == 2 && cursor.Position() > 0) {
    cursor.Retreat(1);
    return 0;
  }
  if (direction == 3 && cursor.Position() < Length()) {
    cursor.Advance(1);
    return 0;
  }
  // At the edge the cursor stays as it is, and the 1 lets the parent move it on; 2 above means it
  // was never in this node.
  return 1;
}

void MathTextNode::CopyRange(std::int32_t span, MathNodeHandle& out) {
  const int s = MathRange::SpanStart(span), e = MathRange::SpanEnd(span);
  out.Assign(MathNodeHandle(new (std::nothrow) MathTextNode(MathSubText(text_, s, e), 1, 0)));
}

void MathTextNode::DeleteSpan(MathNodeHandle& out, std::int32_t span) {
  const int s = MathRange::SpanStart(span), e = MathRange::SpanEnd(span);
  // The shared empty node is answered untouched, because a change to it would show through every
  // empty handle.
  if (this == MathEmptyNodeGet()) {
    out.Assign(MathNodeHandle(this));
    return;
  }
  CalcString left = MathSubText(text_, 0, s);
  // Length() still counts the old text here, as SetText runs only afterwards. Deleting 1 to 3 from
  // "abcd" joins "a" and "d".
  if (e < Length()) left.Append(MathSubText(text_, e, Length()));
  SetText(left);
  out.Assign(MathNodeHandle(this));
}

void MathTextNode::InsertTextAt(MathNodeHandle& out, const CalcString& text, std::int16_t position,
                                MathCursor& caret) {
  // Counted in characters, because the caret advances by positions and not by bytes.
  const int added = MathCharsInBytes(text.Text(), text.ByteLength());
  CalcString joined = MathSubText(text_, 0, position);
  joined.Append(text);
  if (position < Length()) joined.Append(MathSubText(text_, position, Length()));
  if (this == MathEmptyNodeGet()) {
    // Typing into the node that stands for every empty handle: the text
    // goes into a node of its own.
    MathNodeHandle fresh(new (std::nothrow) MathTextNode(joined, 1, kind_));
    if (fresh.IsSet()) caret = MathCursor(fresh, static_cast<std::int16_t>(position + added));
    out.Assign(fresh);
    return;
  }
  SetText(joined);
  // The caret is moved relative to where it is, so it must already stand at position in this node.
  // Inserting "b" at 1 into "ac" takes it from 1 to 2.
  caret.Advance(added);
  out.Assign(MathNodeHandle(this));
}

void MathTextNode::InsertNodeAt(MathNodeHandle& out, const MathNodeHandle& node, std::int16_t p,
                                MathCursor& caret) {
  MathNode* inserted = node.NodeOrNull();
  // Text inserted into text is merged into this run, so neighbouring characters do not end up in a
  // needless pair.
  if (inserted != nullptr && inserted->TypeId() == kTypeId) {
    CalcString text;
    inserted->ToLinearText(text);
    // InsertTextAt only advances the caret, so it is first set to the insertion point.
    caret = MathCursor(this, p);
    InsertTextAt(out, text, p, caret);
    return;
  }
  const int n = inserted != nullptr ? inserted->Length() : 0;
  // An empty text is just a placeholder, so the inserted node takes its place without a pair.
  if (Length() == 0) {
    caret = MathCursor(node, n);
    out.Assign(node);
    return;
  }
  MathNodeHandle self(this);
  if (p == 0) {
    MathNodeHandle pair(new (std::nothrow) MathPairNode(node, self));
    if (pair.IsSet()) caret = MathCursor(pair, n);
    out.Assign(pair);
  } else if (p < Length()) {
    // The run is split around the node and this node itself stays unchanged. For "abcd", p 2 and a
    // node of length 1, the result is "ab" paired with the pair of node and "cd"; positions count
    // through both levels, so the caret at 2 + 1 = 3 stands just behind the node.
    auto* l = new (std::nothrow) MathTextNode(MathSubText(text_, 0, p), 1, kind_);
    auto* r = new (std::nothrow) MathTextNode(MathSubText(text_, p, Length()), 1, kind_);
    MathNodeHandle left(l), right(r);
    MathNodeHandle inner(new (std::nothrow) MathPairNode(node, right));
    MathNodeHandle pair(new (std::nothrow) MathPairNode(left, inner));
    if (pair.IsSet()) caret = MathCursor(pair, p + n);
    out.Assign(pair);
  } else {
    MathNodeHandle pair(new (std::nothrow) MathPairNode(self, node));
    if (pair.IsSet()) caret = MathCursor(pair, pair->Length());
    out.Assign(pair);
  }
}

void MathTextNode::CountNodes(MathSizeCount& count) const {
  ++count.nodes;
  count.characters += Length();
}

void MathTextNode::WriteContents(McsStream& stream) const {
  // The order of these writes is the stored layout: a byte 1, the font flag, then the text. kind_
  // is not written.
  stream.WriteByte(1);
  stream.WriteByte(static_cast<std::uint8_t>(fontFlag_ != 0 ? 1 : 0));
  text_.WriteTo(stream);
}
