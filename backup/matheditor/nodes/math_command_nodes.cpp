// The derivative, logarithm with base and equation-system templates.
#include "backup/matheditor/nodes/math_binary_nodes.h"

#include <algorithm>
#include <new>

#include "backup/framework/editing/editing_widget.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_node_parts.h"

namespace {

// Lays out, draws and writes the derivative, the logarithm with base and the equation system. The
// first two show first_ through shown_, a parenthesis node that is brought up to date before use,
// while cursors and linear text work on first_ directly. Their MeasureBox stores offsets from the
// template's corner, which PlaceChildren and Draw later add to Left and Top, so measuring must
// come first. The equation system stores no offsets and works from the measured box of its
// equations.
GuiPoint CommandPoint(int x, int y) { return GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// Null means that no copy was made, either because a child could not be cloned or because memory
// for T ran out. Callers have to test for it.
template <typename T>
MathNode* CommandCloneOf(const MathNodeHandle& a, const MathNodeHandle& b) {
  MathNodeHandle ca(a->Clone()), cb(b->Clone());
  if ((!ca.IsSet() && a.IsSet()) || (!cb.IsSet() && b.IsSet())) return nullptr;
  return new (std::nothrow) T(ca, cb);
}


}  // namespace

// MathDiffNode: d/d(variable) in front of the parenthesised expression.

MathDiffNode::MathDiffNode(const MathNodeHandle& expression, const MathNodeHandle& variable)
    : MathBinaryNode(expression, variable) {
  // The base constructor has already filled first_, so the parenthesis can be built around it
  // here.
  MathKeepParenAround(shown_, first_);
}

// The base class's edits assign first_ without touching shown_. Going through this method before
// each use keeps the parenthesis from showing a child that has been replaced.
const MathNodeHandle& MathDiffNode::DisplayedExpression() {
  MathKeepParenAround(shown_, first_);
  return shown_;
}

// Only the two children are copied; the constructor builds the copy's own parenthesis, so the two
// nodes don't share one.
MathNode* MathDiffNode::Clone() const { return CommandCloneOf<MathDiffNode>(first_, second_); }

MathBounds MathDiffNode::MeasureBox(EditControl* edit) {
  const MathNodeHandle& shown = DisplayedExpression();
  shown->Layout(edit);
  second_->Layout(edit);
  const MathPoint d = MathMeasureChar(-1, nullptr);
  const int wd = d.x, hd = d.y;
  // The denominator row: the letter d and the variable on one line.
  const int varAscent = second_->Ascent(), varDescent = second_->Descent();
  // The letter and the variable share a baseline, so the larger ascent sets the row. If hd is 10
  // and the variable's ascent 16, the letter is moved down 6 and the variable 0. The descent is at
  // least 1.
  const int rowAscent = std::max(hd, varAscent), rowDescent = std::max(1, static_cast<int>(varDescent));
  const int rowWidth = wd + second_->Width(), rowHeight = rowAscent + rowDescent;
  // The column: d over the bar over the row, centred.
  const int columnWidth = std::max(wd, rowWidth + 2);
  const int columnHeight = hd + 1 + 1 + rowHeight;
  const int columnDescent = rowHeight - wd / 2;
  const int columnAscent = columnHeight - columnDescent;
  // The whole: column, then the parenthesised expression on one line.
  const int ascent = std::max(columnAscent, static_cast<int>(shown->Ascent()));
  const int descent = std::max(columnDescent, static_cast<int>(shown->Descent()));
  const int columnTop = ascent - columnAscent;
  // The positions are kept relative to the corner, so they stay valid when the template is moved
  // without being measured again.
  numberCell_ = MathPoint::Make((columnWidth - wd) / 2, columnTop);
  const int rowLeft = (columnWidth - rowWidth) / 2, rowTop = columnTop + hd + 2;
  letterCell_ = MathPoint::Make(rowLeft, rowTop + rowAscent - hd);
  variableAt_ = MathPoint::Make(rowLeft + wd, rowTop + rowAscent - varAscent);
  shownAt_ = MathPoint::Make(columnWidth, ascent - shown->Ascent());
  descent_ = static_cast<std::int16_t>(descent);
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + columnWidth + shown->Width()),
                    static_cast<std::int16_t>(Top() + ascent + descent));
}

// The parenthesis is moved, not first_, because the expression is placed by the node around it.
void MathDiffNode::PlaceChildren(MathPoint) {
  second_->MoveTo(MathPoint::Make(Left() + variableAt_.x, Top() + variableAt_.y));
  DisplayedExpression()->MoveTo(MathPoint::Make(Left() + shownAt_.x, Top() + shownAt_.y));
}

void MathDiffNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  DisplayedExpression()->Draw(edit, 0);
  second_->Draw(edit, 0);
  if (edit == nullptr) return;
  const CalcString d("d");
  edit->DrawCalcString(CommandPoint(Left() + numberCell_.x, Top() + numberCell_.y + 1), d, nullptr);
  edit->DrawCalcString(CommandPoint(Left() + letterCell_.x, Top() + letterCell_.y + 1), d, nullptr);
  const MathPoint size = MathMeasureChar(-1, nullptr);
  // The bar lies in the two-pixel gap that MeasureBox leaves between the upper d and the row, and
  // it is as wide as the row below it.
  const int y = Top() + numberCell_.y + size.y + 1;
  edit->DrawLine(CommandPoint(Left() + 1, y), CommandPoint(Left() + 1 + size.x + second_->Width(), y));
}

void MathDiffNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  w.WriteAtom(MathCursor(this, 0), "diff(");
  // An empty variable drops the comma too, giving diff(x^2) instead of diff(x^2,x), and with both
  // parts empty the text is just diff(). The closing piece still carries the variable's end
  // position, so that position has a place in the text.
  if (first_->Length() != 0 || second_->Length() != 0) {
    first_->WriteLinear(w, sel);
    if (second_->Length() != 0) {
      w.WriteAtom(MathCursor(first_, first_->Length()), ",");
      second_->WriteLinear(w, sel);
    }
  }
  w.WriteAtom(MathCursor(second_, second_->Length()), ")");
}

MathCursor MathDiffNode::CursorInside(MathPoint p) {
  // Everything left of the parenthesis, the upper d included, leads to the variable.
  if (p.x < DisplayedExpression()->Left()) return second_->CursorAt(p);
  return first_->CursorAt(p);
}

// MathLogBaseNode: "log", the base as a subscript, the argument in parentheses.

MathLogBaseNode::MathLogBaseNode(const MathNodeHandle& argument, const MathNodeHandle& base)
    : MathBinaryNode(argument, base) {
  MathKeepParenAround(shown_, first_);
}

const MathNodeHandle& MathLogBaseNode::DisplayedArgument() {
  MathKeepParenAround(shown_, first_);
  return shown_;
}

MathNode* MathLogBaseNode::Clone() const { return CommandCloneOf<MathLogBaseNode>(first_, second_); }

MathBounds MathLogBaseNode::MeasureBox(EditControl* edit) {
  const MathNodeHandle& shown = DisplayedArgument();
  shown->Layout(edit);
  second_->Layout(edit);
  const MathPoint label = MathMeasureText("log", -1, nullptr);
  // The label's last pixel row counts as lying below the baseline, which is why the descent can't
  // be less than 1.
  const int labelAscent = label.y - 1;
  const int ascent = std::max({labelAscent, static_cast<int>(second_->Ascent()), static_cast<int>(shown->Ascent())});
  int descent = std::max({1, static_cast<int>(second_->Descent()), static_cast<int>(shown->Descent())});
  labelPos_ = MathPoint::Make(0, ascent - labelAscent);
  const int baseLeft = label.x + 1;
  // The base hangs from a point 4 pixels below the label's top, whatever its own ascent, which
  // makes it a subscript.
  baseAt_ = MathPoint::Make(baseLeft, labelPos_.y + 4);
  shownAt_ = MathPoint::Make(baseLeft + second_->Width() + 1, ascent - shown->Ascent());
  int height = ascent + descent;
  // A tall base hangs below the row: the row grows with it.
  const int overhang = baseAt_.y + second_->Height() - height;
  // Height and descent grow by the same amount, so the baseline and the positions stored above
  // remain right. With ascent 10, descent 2, a base top of 5 and a base 10 high, the overhang is 5
  // + 10 - 12 = 3; the height becomes 15 and the descent 5.
  if (overhang > 0) {
    height += overhang;
    descent += overhang;
  }
  descent_ = static_cast<std::int16_t>(descent);
  return MathBounds(Left(), Top(),
                    static_cast<std::int16_t>(Left() + baseLeft + second_->Width() + shown->Width() + 1),
                    static_cast<std::int16_t>(Top() + height));
}

void MathLogBaseNode::PlaceChildren(MathPoint) {
  second_->MoveTo(MathPoint::Make(Left() + baseAt_.x, Top() + baseAt_.y));
  DisplayedArgument()->MoveTo(MathPoint::Make(Left() + shownAt_.x, Top() + shownAt_.y));
}

void MathLogBaseNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  if (edit != nullptr) {
    edit->DrawCalcString(CommandPoint(Left() + labelPos_.x + 1, Top() + labelPos_.y), CalcString("log"), nullptr);
  }
  DisplayedArgument()->Draw(edit, 0);
  second_->Draw(edit, 0);
}

void MathLogBaseNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  // The base comes first in the text although it is the second child: base 2 and argument 8 give
  // log(2,8).
  w.WriteAtom(MathCursor(this, 0), "log(");
  second_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(second_, second_->Length()), ",");
  first_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(first_, first_->Length()), ")");
}

MathCursor MathLogBaseNode::CursorInside(MathPoint p) {
  // The left half of the label puts the cursor before the template. The rest of the label and half
  // the gap after the base belong to the base, and what follows to the argument.
  if (p.x < (second_->Left() + Left()) / 2) return MathCursor(this, 0);
  if (p.x < (second_->Right() + DisplayedArgument()->Left()) / 2) return second_->CursorAt(p);
  return first_->CursorAt(p);
}

// MathSolveNode: equations (first) and variables (second).

MathNode* MathSolveNode::Clone() const { return CommandCloneOf<MathSolveNode>(first_, second_); }

// Returns the equations only when they really are a matrix. The cast to MathGridNode in
// WriteLinear rests on this test, so loosening it would break that method.
MathNode* MathSolveNode::Grid() {
  MathNode* e = first_.NodeOrNull();
  return e != nullptr && e->TypeId() == MathMatrixNode::kTypeId ? e : nullptr;
}

MathBounds MathSolveNode::MeasureBox(EditControl* edit) {
  first_->Layout(edit);
  second_->Layout(edit);
  // The variables start 6 pixels above the bottom of the equations, so only the rest of their
  // height adds to the box, with a minimum of 2. Equations 30 high and variables 12 high give d =
  // 6 and a height of 38.
  const int d = std::max(second_->Height() - 6, 2);
  descent_ = static_cast<std::int16_t>(d + first_->Descent());
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + first_->Width() + second_->Width() + 16),
                    static_cast<std::int16_t>(Top() + first_->Height() + d + 2));
}

void MathSolveNode::PlaceChildren(MathPoint) {
  // The equations must be moved first, because the variables are placed from their new position.
  first_->MoveTo(MathPoint::Make(Left() + 9, Top() + 2));
  second_->MoveTo(MathPoint::Make(first_->Left() + first_->Width() + 8, first_->Top() + first_->Height() - 6));
}

void MathSolveNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  first_->Draw(edit, 0);
  second_->Draw(edit, 0);
  if (edit == nullptr) return;
  // Brace and bar cover the equations with 2 pixels above and below; variables that hang lower
  // don't lengthen them.
  const int hE = first_->Height();
  MathDrawBrace(edit,
                Rect{static_cast<std::int16_t>(Left() + 1), Top(), static_cast<std::int16_t>(Left() + 4),
                     static_cast<std::int16_t>(Top() + hE + 4)},
                1);
  // The bar stands midway in the 8-pixel gap between equations and variables.
  const int x = Left() + 13 + first_->Width();
  edit->DrawLine(CommandPoint(x, Top()), CommandPoint(x, Top() + hE + 4));
}

void MathSolveNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  w.WriteAtom(MathCursor(this, 0), "solve(");
  w.WriteAtom(MathCursor(first_, 0), "{");
  // The braces are written here, so a matrix supplies just its cells. Any other first child writes
  // its own text between the same braces.
  if (auto* grid = static_cast<MathGridNode*>(Grid())) {
    grid->WriteCells(w, sel, false);
  } else {
    first_->WriteLinear(w, sel);
  }
  w.WriteAtom(MathCursor(first_, first_->Length()), "},");
  w.WriteAtom(MathCursor(second_, 0), "{");
  second_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(second_, second_->Length()), "})");
}

MathCursor MathSolveNode::CursorInside(MathPoint p) {
  // The left half of the brace's space leads to the position before the template. The gap with the
  // bar already counts as the variables.
  if (p.x < (first_->Left() + Left()) / 2) return MathCursor(this, 0);
  if (p.x < first_->Right()) return first_->CursorAt(p);
  return second_->CursorAt(p);
}
