#pragma once
// The templates with four parts: the sum (and the product, which only
// changes its sign and name) with the upper bound above the sign, the
// variable = lower bound below it and the expression in parentheses; and
// the definite integral with its bounds at the sign, then the expression,
// "d" and the variable. The sign boxes are fixed: 9 x 12 and 9 x 20.
#include "backup/matheditor/nodes/math_template_node.h"

class MathFourPartNode : public MathTemplateNode {
 public:
  static constexpr std::int32_t kTypeId = 9;
  MathFourPartNode(const MathNodeHandle& expression, const MathNodeHandle& variable, const MathNodeHandle& lower,
                   const MathNodeHandle& upper);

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

  // Own operations.
  virtual const MathNodeHandle& DisplayedExpression();
  virtual void DrawSign(EditControl* edit);
  virtual const char* CommandName() const { return "\xEE\x51"; }

  const MathNodeHandle& Expression() const { return expression_; }
  const MathNodeHandle& Variable() const { return variable_; }
  const MathNodeHandle& Lower() const { return lower_; }
  const MathNodeHandle& Upper() const { return upper_; }

 protected:
  // Origins of the parts relative to the node's top-left; the box's size.
  virtual MathPoint ComputeOrigins();
  MathNodeHandle expression_, lower_, upper_, variable_;
  MathNodeHandle shown_;
  MathPoint signAt_, equalsAt_, lowerAt_, upperAt_, expressionAt_, variableAt_;
  std::int16_t descent_ = 0;
};

class MathProductNode : public MathFourPartNode {
 public:
  static constexpr std::int32_t kTypeId = 10;
  using MathFourPartNode::MathFourPartNode;
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void DrawSign(EditControl* edit) override;
  const char* CommandName() const override { return "\xEE\x52"; }
};

class MathIntegralNode : public MathFourPartNode {
 public:
  static constexpr std::int32_t kTypeId = 15;
  // Note the order: expression, lower, upper, variable.
  MathIntegralNode(const MathNodeHandle& expression, const MathNodeHandle& lower, const MathNodeHandle& upper,
                   const MathNodeHandle& variable);
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  int MoveCursor(MathCursor& cursor, int direction, bool enter) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& cursor, int direction) override;
  const MathNodeHandle& DisplayedExpression() override { return expression_; }
  void DrawSign(EditControl* edit) override;

 protected:
  MathPoint ComputeOrigins() override;

 private:
  const MathNodeHandle& WiderBound() const { return upper_->Width() < lower_->Width() ? lower_ : upper_; }
  MathPoint dAt_;
};
