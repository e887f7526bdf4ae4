#pragma once
// The limit template: "lim" over the variable, an arrow and the point,
// then the expression in parentheses. A point that ends in a direction
// mark ("+", "-" or their two-byte forms) writes a fourth argument +1 or
// -1 in place of the mark.
#include "backup/matheditor/nodes/math_template_node.h"

class MathLimitNode : public MathTemplateNode {
 public:
  static constexpr std::int32_t kTypeId = 11;
  MathLimitNode(const MathNodeHandle& expression, const MathNodeHandle& variable, const MathNodeHandle& point);

  std::int32_t TypeId() const override { return kTypeId; }
  std::int16_t Descent() const override { return descent_; }
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  MathNode* Clone() const override;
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
  bool HasChild(const MathNodeHandle& h) const override;
  void PlaceChildren(MathPoint origin) override;
  MathBounds MeasureBox(EditControl* edit) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& cursor, int direction) override;

  const MathNodeHandle& Expression() const { return expression_; }
  const MathNodeHandle& Variable() const { return variable_; }
  const MathNodeHandle& Point() const { return point_; }

 private:
  const MathNodeHandle& DisplayedExpression();
  MathPoint ArrowSize() const;
  MathPoint ComputeOrigins();
  MathNodeHandle expression_, variable_, point_;
  MathNodeHandle shown_;
  MathPoint labelAt_, arrowAt_, variableAt_, pointAt_, expressionAt_;
  std::int16_t descent_ = 0;
};

// +1 for "+" and the right-hand direction marks, -1 for "-" and the
// left-hand ones, 0 for any other character.
int MathLimitDirection(int code);
