#pragma once
// MathPairNode: two nodes side by side on a common alignment line; a row
// is a chain of pairs. The cursor sees through it: its positions are the
// first child's followed by the second child's, and a cursor that lands in
// a child is lifted into the pair after every operation.
#include "backup/framework/editor_interface.h"

class MathPairNode : public MathNode {
 public:
  static constexpr std::int32_t kTypeId = 1;
  MathPairNode(const MathNodeHandle& first, const MathNodeHandle& second);

  std::int32_t TypeId() const override { return kTypeId; }
  void MoveTo(MathPoint p) override;
  // The larger of the children's descents, as measured by the last layout
  // (kept, so that a long row does not ask down its whole chain each time).
  std::int16_t Descent() const override { return descent_; }
  void Layout(EditControl* edit) override;
  void LayoutInto(EditControl* edit, MathNodeHandle& out) override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinearPart(MathLinearWriter& writer, std::int16_t start, std::int16_t end) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  MathPoint CaretPoint(std::int16_t position) const override;
  MathSegment CaretLine(std::int16_t position) const override;
  MathBounds RangeBounds(std::int16_t start, std::int16_t end) const override;
  std::int16_t NearestPosition(MathPoint p) const override;
  std::int16_t PositionUnder(MathPoint p) const override;
  std::int16_t PositionAfter(MathPoint p) const override;
  MathNode* Clone() const override;
  MathCursor CursorAt(MathPoint p) override;
  int MoveCursor(MathCursor& cursor, int direction, bool enter) override;
  int ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) override;
  void CopyRange(std::int32_t span, MathNodeHandle& out) override;
  void LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int direction, MathCursor& cursor,
                  int& code) override;
  void DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) override;
  void DeleteSpan(MathNodeHandle& out, std::int32_t span) override;
  void InsertNodeAtCursor(MathNodeHandle& out, MathCursor& cursor, const MathNodeHandle& node) override;
  void InsertNodeAt(MathNodeHandle& out, const MathNodeHandle& node, std::int16_t position,
                    MathCursor& caret) override;
  void InsertTextAtCursor(MathNodeHandle& out, MathCursor& cursor, const CalcString& text) override;
  void InsertTextAt(MathNodeHandle& out, const CalcString& text, std::int16_t position, MathCursor& caret) override;
  bool IsTextRange(std::int16_t start, std::int16_t end) const override;
  int Accept(MathNodeVisitor& visitor) override;
  void CountNodes(MathSizeCount& count) const override;
  void WriteContents(McsStream& stream) const override;

  const MathNodeHandle& First() const { return first_; }
  const MathNodeHandle& Second() const { return second_; }

 private:
  std::int16_t L() const { return first_->Length(); }
  void UpdateExtent() { SetLength(first_->Length() + second_->Length()); }
  void AlignOffsets(int& offFirst, int& offSecond) const;
  void LiftCursor(MathCursor& c);
  std::int16_t FirstRightEdge() const { return static_cast<std::int16_t>(Left() + first_->Width()); }

  MathNodeHandle first_;
  MathNodeHandle second_;
  std::int16_t descent_ = 0;
};
