#pragma once
// The two-child templates: MathBinaryNode and its fraction, n-th root,
// derivative and logarithm with base. The derivative and the logarithm
// show their first child inside a parenthesis node of their own, rebuilt
// whenever an edit replaced that child.
#include "backup/matheditor/nodes/math_template_node.h"

class MathBinaryNode : public MathTemplateNode {
 public:
  MathBinaryNode(const MathNodeHandle& first, const MathNodeHandle& second) : first_(first), second_(second) {}

  std::int32_t TypeId() const override { return 12; }
  std::int16_t Descent() const override { return descent_; }
  int MoveCursor(MathCursor& cursor, int direction, bool enter) override;
  int ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) override;
  void LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int direction, MathCursor& cursor,
                  int& code) override;
  void DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) override;
  void InsertNodeAtCursor(MathNodeHandle& out, MathCursor& cursor, const MathNodeHandle& node) override;
  void InsertTextAtCursor(MathNodeHandle& out, MathCursor& cursor, const CalcString& text) override;
  int Accept(MathNodeVisitor& visitor) override;
  void CountNodes(MathSizeCount& count) const override;
  void WriteContents(McsStream& stream) const override;
  bool HasChild(const MathNodeHandle& h) const override { return first_.SameNode(h) || second_.SameNode(h); }
  // A movement inside one child reached its edge (r1, r2: the children's answers).
  virtual int CrossChildren(MathCursor& cursor, int direction, int r1, int r2);

  const MathNodeHandle& First() const { return first_; }
  const MathNodeHandle& Second() const { return second_; }

 protected:
  // For the templates whose cursor order runs from one child into the
  // other: entering from the right goes to the end of `last`, from the left
  // to the start of `firstVisited`; crossing moves between them.
  int EnterOrdered(MathCursor& c, int dir, const MathNodeHandle& firstVisited, const MathNodeHandle& last);
  int CrossOrdered(MathCursor& c, int dir, bool firstVisitedAtEdge, bool lastAtEdge,
                   const MathNodeHandle& firstVisited, const MathNodeHandle& last);

  MathNodeHandle first_;
  MathNodeHandle second_;
  std::int16_t descent_ = 0;
};

class MathFractionNode : public MathBinaryNode {
 public:
  static constexpr std::int32_t kTypeId = 3;
  using MathBinaryNode::MathBinaryNode;
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  // Backspace or delete in an empty part: the other part takes the
  // fraction's place; with both parts empty the caller removes it whole.
  void LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int direction, MathCursor& cursor,
                  int& code) override;
  void PlaceChildren(MathPoint origin) override;
  MathBounds MeasureBox(EditControl* edit) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& cursor, int direction) override;
  int CrossChildren(MathCursor& cursor, int direction, int r1, int r2) override;
};

class MathNthRootNode : public MathBinaryNode {
 public:
  static constexpr std::int32_t kTypeId = 13;
  using MathBinaryNode::MathBinaryNode;
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  void PlaceChildren(MathPoint origin) override;
  MathBounds MeasureBox(EditControl* edit) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& c, int dir) override { return EnterOrdered(c, dir, second_, first_); }
  int CrossChildren(MathCursor& c, int dir, int r1, int r2) override {
    return CrossOrdered(c, dir, r2 == 1, r1 == 1, second_, first_);
  }
};

class MathDiffNode : public MathBinaryNode {
 public:
  static constexpr std::int32_t kTypeId = 14;
  MathDiffNode(const MathNodeHandle& expression, const MathNodeHandle& variable);
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  void PlaceChildren(MathPoint origin) override;
  MathBounds MeasureBox(EditControl* edit) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& c, int dir) override { return EnterOrdered(c, dir, second_, first_); }
  int CrossChildren(MathCursor& c, int dir, int r1, int r2) override {
    return CrossOrdered(c, dir, r2 == 1, r1 == 1, second_, first_);
  }

 private:
  const MathNodeHandle& DisplayedExpression();
  MathNodeHandle shown_;
  MathPoint numberCell_, letterCell_, variableAt_, shownAt_;
};

class MathLogBaseNode : public MathBinaryNode {
 public:
  static constexpr std::int32_t kTypeId = 21;
  MathLogBaseNode(const MathNodeHandle& argument, const MathNodeHandle& base);
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  void PlaceChildren(MathPoint origin) override;
  MathBounds MeasureBox(EditControl* edit) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& c, int dir) override { return EnterOrdered(c, dir, second_, first_); }
  int CrossChildren(MathCursor& c, int dir, int r1, int r2) override {
    return CrossOrdered(c, dir, r2 == 1, r1 == 1, second_, first_);
  }

 private:
  const MathNodeHandle& DisplayedArgument();
  MathNodeHandle shown_;
  MathPoint labelPos_, baseAt_, shownAt_;
};

// An equation system: a brace before a one-column matrix of equations
// (also its grid), a bar, then the variables. A first child that is no
// matrix (a stored image may hold one) is no grid and writes its own text.
class MathSolveNode : public MathBinaryNode {
 public:
  static constexpr std::int32_t kTypeId = 20;
  using MathBinaryNode::MathBinaryNode;
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  MathNode* Grid() override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  void PlaceChildren(MathPoint origin) override;
  MathBounds MeasureBox(EditControl* edit) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& c, int dir) override { return EnterOrdered(c, dir, first_, second_); }
  int CrossChildren(MathCursor& c, int dir, int r1, int r2) override {
    return CrossOrdered(c, dir, r1 == 1, r2 == 1, first_, second_);
  }
};
