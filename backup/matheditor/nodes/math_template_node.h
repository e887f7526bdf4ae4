#pragma once
// MathTemplateNode: the base of every two-dimensional construct (brackets,
// roots, powers, fractions, command templates). To its row a template is
// one unit: the cursor stands before it (0) or after it (1) and may be
// moved into its children. MathOneChildNode is the template with one child
// and four margins around it.
#include "backup/framework/editor_interface.h"

class MathTemplateNode : public MathNode {
 public:
  MathTemplateNode() { SetLength(1); }

  void MoveTo(MathPoint p) override;
  void Layout(EditControl* edit) override;
  void WriteLinearPart(MathLinearWriter& writer, std::int16_t start, std::int16_t end) override;
  MathPoint CaretPoint(std::int16_t position) const override;
  MathSegment CaretLine(std::int16_t position) const override;
  MathBounds RangeBounds(std::int16_t, std::int16_t) const override { return Bounds(); }
  std::int16_t NearestPosition(MathPoint p) const override { return p.x > (Left() + Right()) / 2 ? 1 : 0; }
  std::int16_t PositionUnder(MathPoint p) const override { return p.x >= Right() ? 1 : 0; }
  std::int16_t PositionAfter(MathPoint p) const override { return p.x > Left() ? 1 : 0; }
  MathCursor CursorAt(MathPoint p) override;
  int MoveCursor(MathCursor& cursor, int direction, bool enter) override;
  void CopyRange(std::int32_t span, MathNodeHandle& out) override;
  void DeleteSpan(MathNodeHandle& out, std::int32_t span) override;
  void InsertNodeAt(MathNodeHandle& out, const MathNodeHandle& node, std::int16_t position,
                    MathCursor& caret) override;
  void InsertTextAt(MathNodeHandle& out, const CalcString& text, std::int16_t position, MathCursor& caret) override;

  // Own operations.
  virtual void PlaceChildren(MathPoint origin) { (void)origin; }
  // Lays the children out; the node's box at its current top-left.
  virtual MathBounds MeasureBox(EditControl* edit) = 0;
  virtual MathCursor CursorInside(MathPoint p) = 0;
  // 0 when the cursor went into a child, else 1.
  virtual int EnterChild(MathCursor& cursor, int direction) = 0;
  virtual bool HasChild(const MathNodeHandle& h) const {
    (void)h;
    return false;
  }

  std::int16_t InnerLeft() const { return static_cast<std::int16_t>(Left() + 1); }
  std::int16_t InnerRight() const { return static_cast<std::int16_t>(Right() - 1); }

 protected:
  // The step shared by all templates: 2 when the cursor is elsewhere, else
  // over the template (or into it with enter), 1 at its edges.
  int TemplateStep(MathCursor& cursor, int direction, bool enter);
};

class MathOneChildNode : public MathTemplateNode {
 public:
  explicit MathOneChildNode(const MathNodeHandle& child) : child_(child) {}

  std::int32_t TypeId() const override { return 5; }
  std::int16_t Descent() const override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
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
  void PlaceChildren(MathPoint origin) override;
  MathBounds MeasureBox(EditControl* edit) override;
  MathCursor CursorInside(MathPoint p) override;
  int EnterChild(MathCursor& cursor, int direction) override;
  bool HasChild(const MathNodeHandle& h) const override { return child_.SameNode(h); }

  // Left, right, top and bottom margins around the child.
  virtual void Margins(int& left, int& right, int& top, int& bottom) const = 0;
  virtual const char* Opening() const = 0;
  virtual const char* Closing() const { return ")"; }
  // The decoration around the child.
  virtual void DrawDecoration(EditControl* edit) { (void)edit; }

  const MathNodeHandle& Child() const { return child_; }

 protected:
  MathNodeHandle child_;
};
