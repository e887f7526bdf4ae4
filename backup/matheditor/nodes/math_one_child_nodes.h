#pragma once
// The six one-child templates: parentheses, square brackets (the frame of
// a matrix), braces, the root sign, absolute-value bars and the power (an
// exponent raised after the node before it in its row).
#include "backup/matheditor/nodes/math_template_node.h"

class MathParenNode : public MathOneChildNode {
 public:
  static constexpr std::int32_t kTypeId = 6;
  explicit MathParenNode(const MathNodeHandle& child) : MathOneChildNode(child) {}
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Margins(int& l, int& r, int& t, int& b) const override { l = 4, r = 4, t = 0, b = 0; }
  const char* Opening() const override { return "("; }
  void DrawDecoration(EditControl* edit) override;
};

class MathBracketNode : public MathParenNode {
 public:
  static constexpr std::int32_t kTypeId = 18;
  explicit MathBracketNode(const MathNodeHandle& child) : MathParenNode(child) {}
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Margins(int& l, int& r, int& t, int& b) const override { l = 5, r = 5, t = 1, b = 1; }
  const char* Opening() const override { return "["; }
  const char* Closing() const override { return "]"; }
  void DrawDecoration(EditControl* edit) override;
  // The child when it is a matrix; a stored image may hold anything else,
  // which then is no grid and is entered as a parenthesis is.
  MathNode* Grid() override;
  int EnterChild(MathCursor& cursor, int direction) override;
};

class MathBraceNode : public MathParenNode {
 public:
  static constexpr std::int32_t kTypeId = 19;
  explicit MathBraceNode(const MathNodeHandle& child) : MathParenNode(child) {}
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Margins(int& l, int& r, int& t, int& b) const override { l = 6, r = 6, t = 0, b = 0; }
  const char* Opening() const override { return "{"; }
  const char* Closing() const override { return "}"; }
  void DrawDecoration(EditControl* edit) override;
};

class MathRootSignNode : public MathOneChildNode {
 public:
  static constexpr std::int32_t kTypeId = 4;
  explicit MathRootSignNode(const MathNodeHandle& child) : MathOneChildNode(child) {}
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Margins(int& l, int& r, int& t, int& b) const override { l = 7, r = 4, t = 3, b = 2; }
  const char* Opening() const override { return "\xEE\x50("; }
  void DrawDecoration(EditControl* edit) override;
};

class MathAbsNode : public MathOneChildNode {
 public:
  static constexpr std::int32_t kTypeId = 7;
  explicit MathAbsNode(const MathNodeHandle& child) : MathOneChildNode(child) {}
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void Margins(int& l, int& r, int& t, int& b) const override { l = 2, r = 2, t = 1, b = 1; }
  const char* Opening() const override { return "abs("; }
  void DrawDecoration(EditControl* edit) override;
};

class MathPowerNode : public MathOneChildNode {
 public:
  static constexpr std::int32_t kTypeId = 8;
  explicit MathPowerNode(const MathNodeHandle& exponent) : MathOneChildNode(exponent) {}
  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  std::int16_t Descent() const override { return baseAscent_ == 0 ? 1 : 0; }
  void Layout(EditControl* edit) override;
  void LayoutInto(EditControl* edit, MathNodeHandle& previous) override;
  void Draw(EditControl* edit, std::int16_t from) override;
  MathBounds MeasureBox(EditControl* edit) override;
  void Margins(int& l, int& r, int& t, int& b) const override;
  const char* Opening() const override { return "^("; }
  std::int16_t BaseAscent() const { return baseAscent_; }

 private:
  std::int16_t baseAscent_ = 0;
};

// Draws one curly brace in the rectangle (inclusive edges), opening to the
// right for d = +1 and to the left for d = -1.
void MathDrawBrace(EditControl* edit, const Rect& box, int d);
