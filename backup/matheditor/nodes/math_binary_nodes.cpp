// The two-child templates: cursor order, geometry, drawing and linear text.
#include "backup/matheditor/nodes/math_binary_nodes.h"

#include <algorithm>
#include <new>

#include "backup/framework/editing/editing_widget.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"

namespace {

GuiPoint P(int x, int y) { return GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

template <typename T>
MathNode* CloneOf(const MathNodeHandle& a, const MathNodeHandle& b) {
  MathNodeHandle ca(a->Clone()), cb(b->Clone());
  if ((!ca.IsSet() && a.IsSet()) || (!cb.IsSet() && b.IsSet())) return nullptr;
  return new (std::nothrow) T(ca, cb);
}

// Rebuilds the parenthesis shown around `first` when an edit replaced it.
void KeepParenAround(MathNodeHandle& shown, const MathNodeHandle& first) {
  auto* paren = static_cast<MathParenNode*>(shown.Get());
  if (paren != nullptr && paren->HasChild(first)) return;
  shown = MathNodeHandle(new (std::nothrow) MathParenNode(first));
}

}  // namespace

// MathBinaryNode.

int MathBinaryNode::MoveCursor(MathCursor& c, int dir, bool enter) {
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

int MathBinaryNode::CrossChildren(MathCursor&, int, int, int) { return 1; }

int MathBinaryNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  const int r0 = MathNode::ResolveSelection(a, b, out);
  if (r0 == 3) return 3;
  const int r1 = first_->ResolveSelection(a, b, out);
  if (r1 == 3) return 3;
  const int r2 = second_->ResolveSelection(a, b, out);
  if (r2 == 3) return 3;
  int result = 0;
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
  first_ = r1;
  if (code == 2) {
    MathNodeHandle r2;
    second_->LocateNode(r2, target, dir, c, code);
    second_ = r2;
  }
  out.Assign(self);
}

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

void MathBinaryNode::WriteContents(McsStream& stream) const {
  first_->Save(stream);
  second_->Save(stream);
}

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
  descent_ = static_cast<std::int16_t>(second_->Height() + 1 - hd / 2);
  const int w = std::max(first_->Width(), second_->Width()) + 2;
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + w),
                    static_cast<std::int16_t>(Top() + first_->Height() + 2 + second_->Height()));
}

void MathFractionNode::PlaceChildren(MathPoint o) {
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
  if (dir == 2) {
    c = MathCursor(this, 0);
    return 0;
  }
  if (dir == 3) {
    c = MathCursor(this, 1);
    return 0;
  }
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
  const int a = first_->Height() + 5, b = second_->Height() + 8;
  const int height = std::max(a, b);
  const int radicandTop = 3 + (a <= b ? (b - a) / 2 : 0);
  descent_ = static_cast<std::int16_t>(first_->Descent() + (height - (radicandTop + first_->Height())));
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + second_->Width() + first_->Width() + 9),
                    static_cast<std::int16_t>(Top() + height));
}

void MathNthRootNode::PlaceChildren(MathPoint) {
  const int a = first_->Height() + 5, b = second_->Height() + 8;
  second_->MoveTo(MathPoint::Make(Left() + 1, Top() + (a > b ? a - b : 0)));
  first_->MoveTo(MathPoint::Make(Left() + 1 + second_->Width() + 5, Top() + 3 + (a <= b ? (b - a) / 2 : 0)));
}

void MathNthRootNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  first_->Draw(edit, 0);
  second_->Draw(edit, 0);
  if (edit == nullptr) return;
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

// MathDiffNode: d/d(variable) in front of the parenthesised expression.

MathDiffNode::MathDiffNode(const MathNodeHandle& expression, const MathNodeHandle& variable)
    : MathBinaryNode(expression, variable) {
  KeepParenAround(shown_, first_);
}

const MathNodeHandle& MathDiffNode::DisplayedExpression() {
  KeepParenAround(shown_, first_);
  return shown_;
}

MathNode* MathDiffNode::Clone() const { return CloneOf<MathDiffNode>(first_, second_); }

MathBounds MathDiffNode::MeasureBox(EditControl* edit) {
  const MathNodeHandle& shown = DisplayedExpression();
  shown->Layout(edit);
  second_->Layout(edit);
  const MathPoint d = MathMeasureChar(-1, nullptr);
  const int wd = d.x, hd = d.y;
  // The denominator row: the letter d and the variable on one line.
  const int varAscent = second_->Ascent(), varDescent = second_->Descent();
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
  numberCell_ = MathPoint::Make((columnWidth - wd) / 2, columnTop);
  const int rowLeft = (columnWidth - rowWidth) / 2, rowTop = columnTop + hd + 2;
  letterCell_ = MathPoint::Make(rowLeft, rowTop + rowAscent - hd);
  variableAt_ = MathPoint::Make(rowLeft + wd, rowTop + rowAscent - varAscent);
  shownAt_ = MathPoint::Make(columnWidth, ascent - shown->Ascent());
  descent_ = static_cast<std::int16_t>(descent);
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + columnWidth + shown->Width()),
                    static_cast<std::int16_t>(Top() + ascent + descent));
}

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
  edit->DrawCalcString(P(Left() + numberCell_.x, Top() + numberCell_.y + 1), d, nullptr);
  edit->DrawCalcString(P(Left() + letterCell_.x, Top() + letterCell_.y + 1), d, nullptr);
  const MathPoint size = MathMeasureChar(-1, nullptr);
  const int y = Top() + numberCell_.y + size.y + 1;
  edit->DrawLine(P(Left() + 1, y), P(Left() + 1 + size.x + second_->Width(), y));
}

void MathDiffNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  w.WriteAtom(MathCursor(this, 0), "diff(");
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
  if (p.x < DisplayedExpression()->Left()) return second_->CursorAt(p);
  return first_->CursorAt(p);
}

// MathLogBaseNode: "log", the base as a subscript, the argument in parentheses.

MathLogBaseNode::MathLogBaseNode(const MathNodeHandle& argument, const MathNodeHandle& base)
    : MathBinaryNode(argument, base) {
  KeepParenAround(shown_, first_);
}

const MathNodeHandle& MathLogBaseNode::DisplayedArgument() {
  KeepParenAround(shown_, first_);
  return shown_;
}

MathNode* MathLogBaseNode::Clone() const { return CloneOf<MathLogBaseNode>(first_, second_); }

MathBounds MathLogBaseNode::MeasureBox(EditControl* edit) {
  const MathNodeHandle& shown = DisplayedArgument();
  shown->Layout(edit);
  second_->Layout(edit);
  const MathPoint label = MathMeasureText("log", -1, nullptr);
  const int labelAscent = label.y - 1;
  const int ascent = std::max({labelAscent, static_cast<int>(second_->Ascent()), static_cast<int>(shown->Ascent())});
  int descent = std::max({1, static_cast<int>(second_->Descent()), static_cast<int>(shown->Descent())});
  labelPos_ = MathPoint::Make(0, ascent - labelAscent);
  const int baseLeft = label.x + 1;
  baseAt_ = MathPoint::Make(baseLeft, labelPos_.y + 4);
  shownAt_ = MathPoint::Make(baseLeft + second_->Width() + 1, ascent - shown->Ascent());
  int height = ascent + descent;
  // A tall base hangs below the row: the row grows with it.
  const int overhang = baseAt_.y + second_->Height() - height;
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
    edit->DrawCalcString(P(Left() + labelPos_.x + 1, Top() + labelPos_.y), CalcString("log"), nullptr);
  }
  DisplayedArgument()->Draw(edit, 0);
  second_->Draw(edit, 0);
}

void MathLogBaseNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  w.WriteAtom(MathCursor(this, 0), "log(");
  second_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(second_, second_->Length()), ",");
  first_->WriteLinear(w, sel);
  w.WriteAtom(MathCursor(first_, first_->Length()), ")");
}

MathCursor MathLogBaseNode::CursorInside(MathPoint p) {
  if (p.x < (second_->Left() + Left()) / 2) return MathCursor(this, 0);
  if (p.x < (second_->Right() + DisplayedArgument()->Left()) / 2) return second_->CursorAt(p);
  return first_->CursorAt(p);
}

// MathSolveNode: equations (first) and variables (second).

MathNode* MathSolveNode::Clone() const { return CloneOf<MathSolveNode>(first_, second_); }

MathNode* MathSolveNode::Grid() {
  MathNode* e = first_.NodeOrNull();
  return e != nullptr && e->TypeId() == MathMatrixNode::kTypeId ? e : nullptr;
}

MathBounds MathSolveNode::MeasureBox(EditControl* edit) {
  first_->Layout(edit);
  second_->Layout(edit);
  const int d = std::max(second_->Height() - 6, 2);
  descent_ = static_cast<std::int16_t>(d + first_->Descent());
  return MathBounds(Left(), Top(), static_cast<std::int16_t>(Left() + first_->Width() + second_->Width() + 16),
                    static_cast<std::int16_t>(Top() + first_->Height() + d + 2));
}

void MathSolveNode::PlaceChildren(MathPoint) {
  first_->MoveTo(MathPoint::Make(Left() + 9, Top() + 2));
  second_->MoveTo(MathPoint::Make(first_->Left() + first_->Width() + 8, first_->Top() + first_->Height() - 6));
}

void MathSolveNode::Draw(EditControl* edit, std::int16_t from) {
  if (from != 0) return;
  first_->Draw(edit, 0);
  second_->Draw(edit, 0);
  if (edit == nullptr) return;
  const int hE = first_->Height();
  MathDrawBrace(edit,
                Rect{static_cast<std::int16_t>(Left() + 1), Top(), static_cast<std::int16_t>(Left() + 4),
                     static_cast<std::int16_t>(Top() + hE + 4)},
                1);
  const int x = Left() + 13 + first_->Width();
  edit->DrawLine(P(x, Top()), P(x, Top() + hE + 4));
}

void MathSolveNode::WriteLinear(MathLinearWriter& w, const MathRange* sel) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  w.WriteAtom(MathCursor(this, 0), "solve(");
  w.WriteAtom(MathCursor(first_, 0), "{");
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
  if (p.x < (first_->Left() + Left()) / 2) return MathCursor(this, 0);
  if (p.x < first_->Right()) return first_->CursorAt(p);
  return second_->CursorAt(p);
}
