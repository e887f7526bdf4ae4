// The limit template: layout under "lim", the direction mark of the point,
// cursor order and the editing pass-down.
#include "backup/matheditor/nodes/math_limit_node.h"

#include <algorithm>
#include <new>
#include <string>

#include "backup/framework/editing/editing_widget.h"
#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_node_parts.h"

namespace {

// Lays out, draws, edits and writes out a limit template built from an expression, a variable and
// a point. MeasureBox lays out the children and has ComputeOrigins work out offsets from the
// template's top-left, which PlaceChildren and Draw then use, so measuring must come first. The
// expression is shown through shown_ when that is set, while cursors, editing, linear text and
// storage work on expression_ itself. Going forward, the cursor visits variable, point,
// expression; the linear text and the stored form put the expression first.
GuiPoint P(int x, int y) { return GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }



}  // namespace

// Two-byte marks arrive with the lead byte in the high half, so the bytes EC EA are tested as
// 0xECEA and give 1.
int MathLimitDirection(int code) {
  switch (code) {
    case 0xECEA:
    case 0xEDFA:
    case '+': return 1;
    case 0xECEB:
    case 0xEDFB:
    case '-': return -1;
    default: return 0;
  }
}

MathLimitNode::MathLimitNode(const MathNodeHandle& expression, const MathNodeHandle& variable,
                             const MathNodeHandle& point)
    : expression_(expression), variable_(variable), point_(point) {
  MathKeepParenAround(shown_, expression_);
}

// Refreshed on each call because LocateNode can put another node into expression_, and shown_ has
// to follow it.
const MathNodeHandle& MathLimitNode::DisplayedExpression() {
  MathKeepParenAround(shown_, expression_);
  return shown_.IsSet() ? shown_ : expression_;
}

// One failed child clone makes the whole clone null. shown_ is not copied, since the constructor
// sets it up for the new expression.
MathNode* MathLimitNode::Clone() const {
  MathNodeHandle e(expression_->Clone()), v(variable_->Clone()), p(point_->Clone());
  if (!e.IsSet() || !v.IsSet() || !p.IsSet()) return nullptr;
  return new (std::nothrow) MathLimitNode(e, v, p);
}

// Scaled from one character's size in whole numbers: 8 by 12 gives an arrow of 12 by 8.
MathPoint MathLimitNode::ArrowSize() const {
  const MathPoint d = MathMeasureChar(-1, nullptr);
  return MathPoint::Make(d.x * 3 / 2, d.y * 2 / 3);
}

MathPoint MathLimitNode::ComputeOrigins() {
  const MathNodeHandle& shown = DisplayedExpression();
  const MathPoint arrow = ArrowSize();
  const MathPoint label = MathMeasureText("lim", -1, nullptr);
  const int av = variable_->Ascent(), ap = point_->Ascent();
  // Pushes down whichever of variable and point has the smaller ascent, so that their baselines
  // meet: ascents 8 and 10 give dv = 2 and dp = 0.
  const int dv = av > ap ? 0 : ap - av, dp = av > ap ? av - ap : 0;
  variableAt_ = MathPoint::Make(0, dv);
  pointAt_ = MathPoint::Make(variable_->Width() + arrow.x, dp);
  // The arrow's middle lies half a label height above that shared baseline.
  arrowAt_ = MathPoint::Make(variable_->Width(), av + dv - label.y / 2 - arrow.y / 2);
  const int rowWidth = pointAt_.x + point_->Width();
  int w = rowWidth, shift = 0;
  labelAt_ = MathPoint::Make(0, 0);
  // The narrower of label and lower row is centred on the wider: a label of 30 over a row of 20
  // shifts the row by 5 and makes w 30.
  if (label.x > rowWidth) {
    shift = (label.x - rowWidth) / 2;
    w = label.x;
  } else {
    labelAt_.x = static_cast<std::int16_t>((rowWidth - label.x) / 2);
  }
  for (MathPoint* p : {&variableAt_, &pointAt_, &arrowAt_}) *p = p->Plus(shift, label.y + 2);
  // t serves as the label's ascent, to line "lim" up with the expression's baseline. With a label
  // height of 12, t is 11: an expression ascent of 15 moves the label and its row down by 4, an
  // ascent of 8 moves the expression down by 3 instead.
  const int t = label.y - 1, e = shown->Ascent();
  if (e > t) {
    for (MathPoint* p : {&labelAt_, &variableAt_, &pointAt_, &arrowAt_}) *p = p->Plus(0, e - t);
    expressionAt_ = MathPoint::Make(w + 1, 0);
  } else {
    expressionAt_ = MathPoint::Make(w + 1, t - e);
  }
  for (MathPoint* p : {&labelAt_, &variableAt_, &pointAt_, &arrowAt_, &expressionAt_}) *p = p->Plus(1, 0);
  const int exprBottom = expressionAt_.y + shown->Height();
  const int bottom = std::max({exprBottom, variableAt_.y + variable_->Height(), pointAt_.y + point_->Height()});
  // Measured from the expression's baseline to the lowest part: bottom 30, expression bottom 18
  // and its descent 3 give 15.
  descent_ = static_cast<std::int16_t>(bottom - exprBottom + shown->Descent());
  return MathPoint::Make(expressionAt_.x + shown->Width(), bottom);
}

MathBounds MathLimitNode::MeasureBox(EditControl* edit) {
  // The children need their sizes before ComputeOrigins reads them.
  DisplayedExpression()->Layout(edit);
  variable_->Layout(edit);
  point_->Layout(edit);
  const MathPoint size = ComputeOrigins();
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + size.x), static_cast<std::int16_t>(Top() + size.y));
}

// The argument is ignored; the offsets are added to the template's own top-left.
void MathLimitNode::PlaceChildren(MathPoint) {
  const MathPoint o = TopLeft();
  variable_->MoveTo(o.Plus(variableAt_.x, variableAt_.y));
  point_->MoveTo(o.Plus(pointAt_.x, pointAt_.y));
  DisplayedExpression()->MoveTo(o.Plus(expressionAt_.x, expressionAt_.y));
}

void MathLimitNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  const MathPoint o = TopLeft();
  if (edit != nullptr) edit->DrawCalcString(P(o.x + labelAt_.x, o.y + labelAt_.y), CalcString("lim"), nullptr);
  DisplayedExpression()->Draw(edit, 0);
  variable_->Draw(edit, 0);
  point_->Draw(edit, 0);
  if (edit == nullptr) return;
  const MathPoint size = ArrowSize();
  const int ax = o.x + arrowAt_.x, ay = o.y + arrowAt_.y;
  // With a 12 by 8 arrow at (0, 0) the shaft runs from (1, 4) to (11, 4), and the head goes back
  // to (7, 0) and (7, 8).
  const int x0 = ax + 1, x1 = x0 + size.x - 2, x2 = x1 - size.y / 2, ym = ay + size.y / 2, yb = ym + size.y / 2;
  edit->DrawLine(P(x0, ym), P(x1, ym));
  edit->DrawLine(P(x1, ym), P(x2, ay));
  edit->DrawLine(P(x1, ym), P(x2, yb));
}

void MathLimitNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  // Each atom carries the cursor that an offset inside it maps back to: the opening belongs to
  // position 0 of the template, a comma to the end of the part before it.
  w.WriteAtom(MathCursor(this, 0), "lim(");
  expression_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(expression_, expression_->Length()), ",");
  variable_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(variable_, variable_->Length()), ",");
  // The point is first collected as plain text, because its last character decides the direction
  // and the writer offers no way to read back.
  CalcString pointText;
  point_->ToLinearText(pointText);
  int direction = 0;
  std::string last;
  if (pointText.ByteLength() > 0) {
    const char* t = pointText.Text();
    const int chars = MathCharsInBytes(t, pointText.ByteLength());
    const int at = MathCharToByte(t, chars - 1);
    last.assign(t + at);
    const unsigned char lead = static_cast<unsigned char>(last[0]);
    // The unsigned bytes keep a lead byte above 127 from turning the code negative.
    const int code = last.size() == 2 ? lead * 256 + static_cast<unsigned char>(last[1]) : lead;
    direction = MathLimitDirection(code);
  }
  point_->WriteLinear(w, sel);
  const MathCursor end(point_, point_->Length());
  if (direction != 0) {
    // The mark has already gone out with the point, so it is taken back before the fourth
    // argument: expression 1/x, variable x and point 0+ give "lim(1/x,x,0,+1)".
    w.Retract(last.c_str());
    w.WriteAtom(end, direction < 0 ? ",-1" : ",+1");
  }
  w.WriteAtom(end, ")");
}

// Only x counts, tested from right to left. The arrow is split in half between point and variable:
// with the point's left at 40 and an arrow 12 wide, x = 35 goes to the point and 34 to the
// variable.
MathCursor MathLimitNode::CursorInside(MathPoint p) {
  if (p.x > DisplayedExpression()->Left()) return expression_->CursorAt(p);
  if (p.x > point_->Left() - ArrowSize().x / 2) return point_->CursorAt(p);
  return variable_->CursorAt(p);
}

// Direction 2 enters from the back at the expression's end, direction 3 from the front at the
// variable's start. 0 means the cursor moved.
int MathLimitNode::EnterChild(MathCursor& c, int dir) {
  if (dir == 2 && c.Position() == 1) {
    c = MathCursor(expression_, expression_->Length());
    return 0;
  }
  if (dir == 3 && c.Position() == 0) {
    c = MathCursor(variable_, 0);
    return 0;
  }
  return 1;
}

int MathLimitNode::MoveCursor(MathCursor& c, int dir, bool enter) {
  const int own = TemplateStep(c, dir, enter);
  if (own != 2) return own;
  bool edge[3] = {false, false, false};  // expression, variable, point
  const MathNodeHandle* parts[3] = {&expression_, &variable_, &point_};
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    // A part answers 0 when it moved the cursor and 1 when the cursor stands at its edge in this
    // direction, which the template then handles.
    const int r = (*parts[i])->MoveCursor(c, dir, enter);
    if (r == 0) return 0;
    edge[i] = r == 1;
    any = any || edge[i];
  }
  if (dir == 2) {
    // Backward the chain is expression, point, variable, then position 0 of the template; forward
    // it runs the other way and leaves at position 1.
    if (edge[0]) return c = MathCursor(point_, point_->Length()), 0;
    if (edge[2]) return c = MathCursor(variable_, variable_->Length()), 0;
    if (edge[1]) return c = MathCursor(this, 0), 0;
  } else if (dir == 3) {
    if (edge[1]) return c = MathCursor(point_, 0), 0;
    if (edge[2]) return c = MathCursor(expression_, 0), 0;
    if (edge[0]) return c = MathCursor(this, 1), 0;
  }
  // An edge with no neighbour in this direction is passed up as 1.
  return any ? 1 : 2;
}

// The answers act as two bits, 1 for end a and 2 for end b. A 3 from one level settles the range
// there. Ends in different parts widen to the whole template: a in the variable and b in the
// expression give 1 and 2, so the result is 3 with the range 0 to 1.
int MathLimitNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  int answers[4];
  answers[0] = MathNode::ResolveSelection(a, b, out);
  if (answers[0] == 3) return 3;
  const MathNodeHandle* parts[3] = {&variable_, &point_, &expression_};
  for (int i = 0; i < 3; ++i) {
    answers[i + 1] = (*parts[i])->ResolveSelection(a, b, out);
    if (answers[i + 1] == 3) return 3;
  }
  int result = 0;
  if (std::find(answers, answers + 4, 1) != answers + 4) {
    result = 1;
    a = MathCursor(this, 0);
  }
  if (std::find(answers, answers + 4, 2) != answers + 4) {
    result = result == 1 ? 3 : 2;
    b = MathCursor(this, 1);
    out = MathRange(this, 0, 1);
  }
  return result;
}

void MathLimitNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int dir, MathCursor& c, int& code) {
  MathNodeHandle self(this);
  if (target.RefersTo(this)) {
    code = 1;
    out.Assign(self);
    return;
  }
  for (MathNodeHandle* part : {&expression_, &variable_, &point_}) {
    // Code 2 keeps the search going; any other value leaves the remaining parts untouched.
    if (code != 2) break;
    MathNodeHandle answer;
    (*part)->LocateNode(answer, target, dir, c, code);
    *part = answer;
  }
  out.Assign(self);
}

// The parts may answer with a different node, but the template itself stays and is handed back in
// out.
void MathLimitNode::DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) {
  if (range.Node().RefersTo(this)) {
    MathNode::DeleteSelection(out, range, caret);
    return;
  }
  MathNodeHandle self(this);
  MathPassDown({&variable_, &point_, &expression_},
           [&](MathNodeHandle& part, MathNodeHandle& answer) { part->DeleteSelection(answer, range, caret); });
  out.Assign(self);
}

void MathLimitNode::InsertNodeAtCursor(MathNodeHandle& out, MathCursor& c, const MathNodeHandle& node) {
  // A cursor on the template's own level belongs to no part, so it is handled before the
  // pass-down.
  if (c.IsIn(this)) {
    InsertNodeAt(out, node, c.Position(), c);
    return;
  }
  MathNodeHandle self(this);
  MathPassDown({&variable_, &point_, &expression_},
           [&](MathNodeHandle& part, MathNodeHandle& answer) { part->InsertNodeAtCursor(answer, c, node); });
  out.Assign(self);
}

void MathLimitNode::InsertTextAtCursor(MathNodeHandle& out, MathCursor& c, const CalcString& text) {
  if (c.IsIn(this)) {
    InsertTextAt(out, text, c.Position(), c);
    return;
  }
  MathNodeHandle self(this);
  MathPassDown({&variable_, &point_, &expression_},
           [&](MathNodeHandle& part, MathNodeHandle& answer) { part->InsertTextAtCursor(answer, c, text); });
  out.Assign(self);
}

// The first answer other than 0 stops the visit. shown_ is not visited, as it only serves display.
int MathLimitNode::Accept(MathNodeVisitor& v) {
  for (MathNodeHandle* part : {&expression_, &variable_, &point_}) {
    const int found = v.Visit(part->NodeOrNull());
    if (found != 0) return found;
  }
  return 0;
}

void MathLimitNode::CountNodes(MathSizeCount& count) const {
  ++count.nodes;
  expression_->CountNodes(count);
  variable_->CountNodes(count);
  point_->CountNodes(count);
}

// Reading back has to follow this same order: expression, variable, point.
void MathLimitNode::WriteContents(McsStream& stream) const {
  expression_->Save(stream);
  variable_->Save(stream);
  point_->Save(stream);
}

bool MathLimitNode::HasChild(const MathNodeHandle& h) const {
  return expression_.SameNode(h) || variable_.SameNode(h) || point_.SameNode(h);
}
