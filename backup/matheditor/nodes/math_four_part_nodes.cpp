// Sum, product and integral templates.
#include "backup/matheditor/nodes/math_four_part_nodes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "backup/framework/editing/editing_widget.h"
#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_node_parts.h"

namespace {

// Lays out, draws, edits and saves the sum, product and integral templates, built from an
// expression, a variable and two bounds. MeasureBox() lays the parts out and lets ComputeOrigins()
// turn their sizes into offsets from the node's top-left; PlaceChildren(), DrawSign() and Draw()
// read those offsets, so measuring has to come first. Cursor, selection and edit calls are
// answered here when they concern the node's own positions 0 and 1, and otherwise go down to the
// parts, whose answer codes are combined. The product swaps sign, name and copying; the integral
// also has its own layout, cursor paths and linear text.
GuiPoint FourPartPoint(int x, int y) { return GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }
// The sums are done in int relative to the origin o and narrowed to 16 bits in FourPartPoint().
void Line(EditControl* e, MathPoint o, int x1, int y1, int x2, int y2) {
  e->DrawLine(FourPartPoint(o.x + x1, o.y + y1), FourPartPoint(o.x + x2, o.y + y2));
}



// Compares exact type ids, so a further class derived from MathFourPartNode with its own id has to
// be added here to be treated alike. The handle must be set, because it is dereferenced at once.
bool IsBigOperator(const MathNodeHandle& node) {
  const int t = node->TypeId();
  return t == MathFourPartNode::kTypeId || t == MathProductNode::kTypeId || t == MathIntegralNode::kTypeId;
}

}  // namespace

// MathFourPartNode (the sum).

MathFourPartNode::MathFourPartNode(const MathNodeHandle& expression, const MathNodeHandle& variable,
                                   const MathNodeHandle& lower, const MathNodeHandle& upper)
    : expression_(expression), lower_(lower), upper_(upper), variable_(variable) {
  MathKeepParenAround(shown_, expression_);
}

// The wrapper is brought up to date on each call because expression_ can be replaced, for example
// by LocateNode(). Layout, placing and drawing go through this method, while cursor, text and
// saving use expression_ itself, so the wrapper stays a matter of display.
const MathNodeHandle& MathFourPartNode::DisplayedExpression() {
  MathKeepParenAround(shown_, expression_);
  return shown_.IsSet() ? shown_ : expression_;
}

// Copies the four parts first and gives up with nullptr if one copy fails, so a node with an unset
// part is not built. shown_ is not copied; the constructor makes a new one.
MathNode* MathFourPartNode::Clone() const {
  MathNodeHandle e(expression_->Clone()), v(variable_->Clone()), l(lower_->Clone()), u(upper_->Clone());
  if (!e.IsSet() || !v.IsSet() || !l.IsSet() || !u.IsSet()) return nullptr;
  return new (std::nothrow) MathFourPartNode(e, v, l, u);
}

// Needed although it mirrors the sum's version: the inherited method would construct a
// MathFourPartNode, and a copied product would turn into a sum.
MathNode* MathProductNode::Clone() const {
  MathNodeHandle e(expression_->Clone()), v(variable_->Clone()), l(lower_->Clone()), u(upper_->Clone());
  if (!e.IsSet() || !v.IsSet() || !l.IsSet() || !u.IsSet()) return nullptr;
  return new (std::nothrow) MathProductNode(e, v, l, u);
}

MathPoint MathFourPartNode::ComputeOrigins() {
  const MathNodeHandle& shown = DisplayedExpression();
  const MathPoint eq = MathMeasureChar('=', nullptr);
  const int ascV = variable_->Ascent(), ascL = lower_->Ascent();
  // Common ascent of the row "variable = lower bound". Each piece is lowered by a minus its own
  // ascent, which puts all three on one baseline.
  const int a = std::max({ascV, eq.y - 1, static_cast<int>(ascL)});
  const int rowW = variable_->Width() + eq.x + lower_->Width();
  const int wU = upper_->Width(), hU = upper_->Height();
  // The column is as wide as its widest item, with the 9 pixel sign as the minimum; narrower items
  // are centred in it. With an upper bound 5 wide and a row 21 wide, w is 21 and the upper bound
  // starts at x = 1 + 8 = 9.
  const int w = std::max({wU, 9, rowW});
  upperAt_ = MathPoint::Make(1 + (w - wU) / 2, 0);
  signAt_ = MathPoint::Make(1 + (w - 9) / 2, hU);
  const int rowX = 1 + (w - rowW) / 2, rowY = hU + 12;
  variableAt_ = MathPoint::Make(rowX, rowY + a - ascV);
  equalsAt_ = MathPoint::Make(rowX + variable_->Width(), rowY + a - (eq.y - 1));
  lowerAt_ = MathPoint::Make(rowX + variable_->Width() + eq.x, rowY + a - ascL);
  expressionAt_ = MathPoint::Make(1 + w + 1, 0);
  // The bottom of the sign is the baseline of the whole node, and x is the ascent of the displayed
  // expression. Whichever side is shorter above that line is moved down. With hU = 10 the sign
  // ends at 22: an expression of ascent 8 moves down by 14, while one of ascent 30 stays and the
  // column moves down by 8.
  const int signBottom = hU + 12, x = shown->Ascent();
  if (signBottom > x) {
    expressionAt_.y = static_cast<std::int16_t>(expressionAt_.y + signBottom - x);
  } else {
    for (MathPoint* p : {&upperAt_, &signAt_, &variableAt_, &equalsAt_, &lowerAt_}) p->y = static_cast<std::int16_t>(p->y + x - signBottom);
  }
  const int exprBottom = expressionAt_.y + shown->Height();
  const int bottom = std::max({exprBottom, lowerAt_.y + lower_->Height(), variableAt_.y + variable_->Height()});
  // Distance from the shared baseline to the lowest part: what lies below the expression's box
  // plus the expression's own descent.
  descent_ = static_cast<std::int16_t>(bottom - exprBottom + shown->Descent());
  return MathPoint::Make(expressionAt_.x + shown->Width(), bottom);
}

// The parts must be laid out before ComputeOrigins(), which reads their widths, heights and
// ascents. The displayed expression is measured rather than expression_, so that a wrapper gets
// its room.
MathBounds MathFourPartNode::MeasureBox(EditControl* edit) {
  DisplayedExpression()->Layout(edit);
  lower_->Layout(edit);
  upper_->Layout(edit);
  variable_->Layout(edit);
  const MathPoint size = ComputeOrigins();
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + size.x), static_cast<std::int16_t>(Top() + size.y));
}

// The argument is ignored. The offsets are added to TopLeft(), so the node's own box has to be in
// its final place before this runs.
void MathFourPartNode::PlaceChildren(MathPoint) {
  const MathPoint o = TopLeft();
  lower_->MoveTo(o.Plus(lowerAt_.x, lowerAt_.y));
  upper_->MoveTo(o.Plus(upperAt_.x, upperAt_.y));
  DisplayedExpression()->MoveTo(o.Plus(expressionAt_.x, expressionAt_.y));
  variable_->MoveTo(o.Plus(variableAt_.x, variableAt_.y));
}

// One continuous path from the upper right hook through the middle point (5, 6) to the lower right
// hook. It stays within rows 1 to 11 of the 12 that ComputeOrigins() reserves.
void MathFourPartNode::DrawSign(EditControl* e) {
  const MathPoint s = TopLeft().Plus(signAt_.x, signAt_.y);
  Line(e, s, 9, 2, 9, 1);
  Line(e, s, 9, 1, 0, 1);
  Line(e, s, 0, 1, 5, 6);
  Line(e, s, 5, 6, 0, 11);
  Line(e, s, 0, 11, 9, 11);
  Line(e, s, 9, 11, 9, 10);
}

// Uses the same box and signAt_ as the sum, so the layout is inherited unchanged: a top bar, two
// legs at x = 1 and x = 8, and a short foot under each.
void MathProductNode::DrawSign(EditControl* e) {
  const MathPoint s = TopLeft().Plus(signAt_.x, signAt_.y);
  Line(e, s, 0, 1, 9, 1);
  Line(e, s, 1, 1, 1, 11);
  Line(e, s, 8, 1, 8, 11);
  Line(e, s, 0, 11, 2, 11);
  Line(e, s, 7, 11, 9, 11);
}

// The template is a single item, so a start position other than 0 leaves nothing to draw. Without
// an edit control the sign and "=" are skipped, but the parts are still called.
void MathFourPartNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  if (edit != nullptr) DrawSign(edit);
  DisplayedExpression()->Draw(edit, 0);
  lower_->Draw(edit, 0);
  upper_->Draw(edit, 0);
  variable_->Draw(edit, 0);
  if (edit != nullptr) {
    const MathPoint at = TopLeft().Plus(equalsAt_.x, equalsAt_.y);
    edit->DrawCalcString(FourPartPoint(at.x, at.y), CalcString("="), nullptr);
  }
}

// Writes name(expression,variable,lower,upper), an order that differs from the saved one in
// WriteContents(). Each comma and the closing parenthesis carry the cursor at the end of the part
// before them. A selection on this node itself goes to WriteSelected() instead.
void MathFourPartNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  std::string open = CommandName();
  open += "(";
  w.WriteAtom(MathCursor(this, 0), open.c_str());
  expression_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(expression_, expression_->Length()), ",");
  variable_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(variable_, variable_->Length()), ",");
  lower_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(lower_, lower_->Length()), ",");
  upper_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(upper_, upper_->Length()), ")");
}

MathCursor MathFourPartNode::CursorInside(MathPoint p) {
  // Bottom() - Descent() is the baseline, which is the lower edge of the sign, so 6 pixels higher
  // is the middle of the 12 pixel sign. Points above it go to the upper bound, the others to the
  // row below the sign.
  const int s = (Bottom() - Descent()) - 6;
  if (p.x > DisplayedExpression()->Left()) return expression_->CursorAt(p);
  if (p.y < s) return upper_->CursorAt(p);
  // The split lies halfway across the "=" sign.
  if (p.x < (variable_->Right() + lower_->Left()) / 2) return variable_->CursorAt(p);
  return lower_->CursorAt(p);
}

// Direction 2 is left and 3 is right. Going left from behind the node enters the end of the
// expression, going right from in front enters the start of the variable. 0 means the cursor was
// placed, 1 that there is nothing to enter.
int MathFourPartNode::EnterChild(MathCursor& c, int dir) {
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

int MathFourPartNode::MoveCursor(MathCursor& c, int dir, bool enter) {
  const int own = TemplateStep(c, dir, enter);
  // A 2 from TemplateStep() or from a part means the cursor was not handled there. From a part, 0
  // means the move is done and 1 that the cursor stands at that part's edge and must leave it.
  if (own != 2) return own;
  bool edge[4] = {false, false, false, false};  // expression, lower, upper, variable
  const MathNodeHandle* parts[4] = {&expression_, &lower_, &upper_, &variable_};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const int r = (*parts[i])->MoveCursor(c, dir, enter);
    if (r == 0) return 0;
    edge[i] = r == 1;
    any = any || edge[i];
  }
  const int provisional = any ? 1 : 2;
  // Taken before c is replaced, so that hit() can look for the nearest place in the new part from
  // the old caret.
  const MathPoint q = c.CaretPoint();
  const bool e = edge[0], lo = edge[1], up = edge[2], v = edge[3];
  auto hit = [&](const MathNodeHandle& h) {
    c = h->CursorAt(q);
    return 0;
  };
  // Going right, the chain is variable, lower bound, expression, position 1; going left runs it
  // backwards to position 0. The upper bound is outside this chain and is reached from the row
  // below with direction 0. Up or down from the expression matches no case, so the provisional 1
  // hands the move to the caller.
  switch (dir) {
    case 0:
      if (lo || v) return hit(upper_);
      break;
    case 1:
      if (up) return hit(q.x < (variable_->Right() + lower_->Left()) / 2 ? variable_ : lower_);
      break;
    case 2:
      if (e) return c = MathCursor(lower_, lower_->Length()), 0;
      if (lo) return c = MathCursor(variable_, variable_->Length()), 0;
      if (up || v) return c = MathCursor(this, 0), 0;
      break;
    case 3:
      if (lo || up) return hit(expression_);
      if (v) return c = MathCursor(lower_, 0), 0;
      if (e) return c = MathCursor(this, 1), 0;
      break;
    default: break;
  }
  return provisional;
}

// Codes: 0 for no end found, 1 for end a, 2 for end b, 3 for a finished range. Ends in two
// different parts select the whole template: with a in the lower bound and b in the expression the
// answers are 0, 1, 0, 2, 0, so the result goes from 1 to 3 and out becomes positions 0 to 1. A
// single end is moved to the node's own level for the caller to combine.
int MathFourPartNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  int answers[5];
  answers[0] = MathNode::ResolveSelection(a, b, out);
  if (answers[0] == 3) return 3;
  const MathNodeHandle* parts[4] = {&lower_, &upper_, &expression_, &variable_};
  for (int i = 0; i < 4; ++i) {
    answers[i + 1] = (*parts[i])->ResolveSelection(a, b, out);
    if (answers[i + 1] == 3) return 3;
  }
  int result = 0;
  if (std::find(answers, answers + 5, 1) != answers + 5) {
    result = 1;
    a = MathCursor(this, 0);
  }
  if (std::find(answers, answers + 5, 2) != answers + 5) {
    result = result == 1 ? 3 : 2;
    b = MathCursor(this, 1);
    out = MathRange(this, 0, 1);
  }
  return result;
}

void MathFourPartNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int dir, MathCursor& c,
                                  int& code) {
  MathNodeHandle self(this);
  if (target.RefersTo(this)) {
    code = 1;
    out.Assign(self);
    return;
  }
  for (MathNodeHandle* part : {&expression_, &lower_, &upper_, &variable_}) {
    // Code 2 means still searching. Stopping before the next part keeps the remaining parts from
    // being replaced once the target has been dealt with.
    if (code != 2) break;
    MathNodeHandle answer;
    (*part)->LocateNode(answer, target, dir, c, code);
    *part = answer;
  }
  out.Assign(self);
}

// A range on the node itself is left to the base class; a range further down is offered to the
// parts, and this node stays in place as the answer.
void MathFourPartNode::DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) {
  if (range.Node().RefersTo(this)) {
    MathNode::DeleteSelection(out, range, caret);
    return;
  }
  MathNodeHandle self(this);
  MathPassDown({&lower_, &upper_, &expression_, &variable_},
           [&](MathNodeHandle& part, MathNodeHandle& answer) { part->DeleteSelection(answer, range, caret); });
  out.Assign(self);
}

void MathFourPartNode::InsertNodeAtCursor(MathNodeHandle& out, MathCursor& c, const MathNodeHandle& node) {
  if (c.IsIn(this)) {
    InsertNodeAt(out, node, c.Position(), c);
    return;
  }
  MathNodeHandle self(this);
  // A sum, product or integral goes to the start of the expression, not
  // into a bound or the variable.
  if (IsBigOperator(node) && (c.Node().SameNode(lower_) || c.Node().SameNode(upper_) || c.Node().SameNode(variable_))) {
    // Moving the cursor is enough, since the pass below then finds it in the expression. The test
    // matches a cursor directly in one of these parts, not one nested deeper inside them.
    c = MathCursor(expression_, 0);
  }
  MathPassDown({&lower_, &upper_, &expression_, &variable_},
           [&](MathNodeHandle& part, MathNodeHandle& answer) { part->InsertNodeAtCursor(answer, c, node); });
  out.Assign(self);
}

void MathFourPartNode::InsertTextAtCursor(MathNodeHandle& out, MathCursor& c, const CalcString& text) {
  if (c.IsIn(this)) {
    InsertTextAt(out, text, c.Position(), c);
    return;
  }
  MathNodeHandle self(this);
  MathPassDown({&lower_, &upper_, &expression_, &variable_},
           [&](MathNodeHandle& part, MathNodeHandle& answer) { part->InsertTextAtCursor(answer, c, text); });
  out.Assign(self);
}

// Visits the direct parts in the order of the linear text and ends at the first nonzero answer,
// which is returned unchanged.
int MathFourPartNode::Accept(MathNodeVisitor& v) {
  for (MathNodeHandle* part : {&expression_, &variable_, &lower_, &upper_}) {
    const int found = v.Visit(part->NodeOrNull());
    if (found != 0) return found;
  }
  return 0;
}

void MathFourPartNode::CountNodes(MathSizeCount& count) const {
  ++count.nodes;
  expression_->CountNodes(count);
  lower_->CountNodes(count);
  upper_->CountNodes(count);
  variable_->CountNodes(count);
}

// The order is expression, lower, upper, variable, and a reader has to follow it. It matches the
// integral's constructor but not the sum's. The wrapper in shown_ is not saved, as the constructor
// rebuilds it.
void MathFourPartNode::WriteContents(McsStream& stream) const {
  expression_->Save(stream);
  lower_->Save(stream);
  upper_->Save(stream);
  variable_->Save(stream);
}

bool MathFourPartNode::HasChild(const MathNodeHandle& h) const {
  return expression_.SameNode(h) || lower_.SameNode(h) || upper_.SameNode(h) || variable_.SameNode(h);
}

// MathIntegralNode.

MathIntegralNode::MathIntegralNode(const MathNodeHandle& expression, const MathNodeHandle& lower,
                                   const MathNodeHandle& upper, const MathNodeHandle& variable)
    : MathFourPartNode(expression, variable, lower, upper) {
  // The base constructor may have wrapped the expression, but the integral displays expression_
  // itself, so the wrapper is dropped.
  shown_.Release();
}

MathNode* MathIntegralNode::Clone() const {
  MathNodeHandle e(expression_->Clone()), v(variable_->Clone()), l(lower_->Clone()), u(upper_->Clone());
  if (!e.IsSet() || !v.IsSet() || !l.IsSet() || !u.IsSet()) return nullptr;
  // The argument order differs from the sum's and product's. All four have the same type, so a
  // mix-up would still compile.
  return new (std::nothrow) MathIntegralNode(e, l, u, v);
}

MathPoint MathIntegralNode::ComputeOrigins() {
  const MathPoint d = MathMeasureChar('d', nullptr);
  const int wU = upper_->Width(), hU = upper_->Height(), wL = lower_->Width(), hL = lower_->Height();
  const int w = std::max({wU, 9, wL});
  const int columnHeight = hU + 20 + hL;
  // Places the 20 pixel sign so that its middle is level with the middle of the "d". With hU = hL
  // = 10 and d.y = 12 the column is 40 high, with 10 + 4 = 14 below the baseline and 26 above it.
  const int columnDescent = hL + (20 - d.y) / 2;
  const int columnAscent = columnHeight - columnDescent;
  const int a = std::max({columnAscent, static_cast<int>(expression_->Ascent()), static_cast<int>(d.y),
                          static_cast<int>(variable_->Ascent())});
  // The minimum of 1 leaves room for the "d", which Draw() puts one pixel lower than dAt_.
  const int descent = std::max({columnDescent, static_cast<int>(expression_->Descent()), 1,
                                static_cast<int>(variable_->Descent())});
  // Zero when the column is the tallest part; otherwise the column starts lower so that the
  // baselines meet. With a = 30 and a column ascent of 26 it starts at 4.
  const int columnTop = a - columnAscent;
  upperAt_ = MathPoint::Make(1 + (w - wU) / 2, columnTop);
  signAt_ = MathPoint::Make(1 + (w - 9) / 2, columnTop + hU);
  lowerAt_ = MathPoint::Make(1 + (w - wL) / 2, columnTop + hU + 20);
  expressionAt_ = MathPoint::Make(1 + w, a - expression_->Ascent());
  dAt_ = MathPoint::Make(1 + w + expression_->Width(), a - d.y);
  variableAt_ = MathPoint::Make(1 + w + expression_->Width() + d.x, a - variable_->Ascent());
  descent_ = static_cast<std::int16_t>(descent);
  return MathPoint::Make(variableAt_.x + variable_->Width(), a + descent);
}

void MathIntegralNode::DrawSign(EditControl* e) {
  const MathPoint s = TopLeft().Plus(signAt_.x, signAt_.y);
  Line(e, s, 4, 3, 4, 17);
  Line(e, s, 4, 3, 6, 1);
  Line(e, s, 6, 1, 8, 3);
  Line(e, s, 4, 17, 2, 19);
  Line(e, s, 2, 19, 0, 17);
}

void MathIntegralNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  if (edit != nullptr) DrawSign(edit);
  expression_->Draw(edit, 0);
  lower_->Draw(edit, 0);
  upper_->Draw(edit, 0);
  variable_->Draw(edit, 0);
  if (edit != nullptr) {
    const MathPoint at = TopLeft().Plus(dAt_.x, dAt_.y);
    edit->DrawCalcString(FourPartPoint(at.x, at.y + 1), CalcString("d"), nullptr);
  }
}

void MathIntegralNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  // The name is given here directly, because the inherited CommandName() is the sum's.
  w.WriteAtom(MathCursor(this, 0), "\xEE\x53(");
  expression_->WriteLinear(w, sel);
  MathCursor last(expression_, expression_->Length());
  // Empty trailing arguments are left out: the expression alone, then with the variable, then all
  // four. One filled bound is enough for all three commas, even if the variable is empty, so that
  // each argument keeps its position. last follows the last part written, to which the closing
  // parenthesis belongs.
  const bool bounds = lower_->Length() != 0 || upper_->Length() != 0;
  if (variable_->Length() != 0 || bounds) {
    w.WriteAtom(last, ",");
    variable_->WriteLinear(w, sel);
    last = MathCursor(variable_, variable_->Length());
    if (bounds) {
      w.WriteAtom(last, ",");
      lower_->WriteLinear(w, sel);
      w.WriteAtom(MathCursor(lower_, lower_->Length()), ",");
      upper_->WriteLinear(w, sel);
      last = MathCursor(upper_, upper_->Length());
    }
  }
  w.WriteAtom(last, ")");
}

MathCursor MathIntegralNode::CursorInside(MathPoint p) {
  const int s = (Bottom() - Descent()) - 6;
  // Tested from right to left, since a point beyond the variable's left edge is also beyond the
  // expression's. Only points over the sign column are split by height.
  if (p.x > variable_->Left()) return variable_->CursorAt(p);
  if (p.x > expression_->Left()) return expression_->CursorAt(p);
  if (p.y < s) return upper_->CursorAt(p);
  return lower_->CursorAt(p);
}

int MathIntegralNode::EnterChild(MathCursor& c, int dir) {
  if (dir == 2 && c.Position() == 1) {
    c = MathCursor(variable_, variable_->Length());
    return 0;
  }
  if (dir == 3 && c.Position() == 0) {
    // Both bounds are centred in one column, so the wider one reaches nearest to its edges; upper_
    // wins when the widths are equal.
    c = MathCursor(WiderBound(), 0);
    return 0;
  }
  return 1;
}

int MathIntegralNode::MoveCursor(MathCursor& c, int dir, bool enter) {
  const int own = TemplateStep(c, dir, enter);
  if (own != 2) return own;
  bool edge[4] = {false, false, false, false};  // expression, lower, upper, variable
  const MathNodeHandle* parts[4] = {&expression_, &lower_, &upper_, &variable_};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const int r = (*parts[i])->MoveCursor(c, dir, enter);
    if (r == 0) return 0;
    edge[i] = r == 1;
    any = any || edge[i];
  }
  const int provisional = any ? 1 : 2;
  const MathPoint q = c.CaretPoint();
  const bool e = edge[0], lo = edge[1], up = edge[2], v = edge[3];
  auto hit = [&](const MathNodeHandle& h) {
    c = h->CursorAt(q);
    return 0;
  };
  // Left and right run through one bound, the expression and the variable. Leaving the expression
  // to the left picks the wider bound: the lower one if it is 30 wide and the upper 12. Up and
  // down switch between the bounds and also lead to them from the expression.
  switch (dir) {
    case 0:
      if (lo || e) return hit(upper_);
      break;
    case 1:
      if (up || e) return hit(lower_);
      break;
    case 2:
      if (v) return hit(expression_);
      if (e) return hit(WiderBound());
      if (lo || up) return c = MathCursor(this, 0), 0;
      break;
    case 3:
      if (lo || up) return hit(expression_);
      if (e) return hit(variable_);
      if (v) return c = MathCursor(this, 1), 0;
      break;
    default: break;
  }
  return provisional;
}
