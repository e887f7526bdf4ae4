#pragma once
// MathTextNode: the leaf of every expression, a run of calculator text in
// one font with one cursor position per character. An empty text node is
// the placeholder that templates show in empty slots; kind 0 draws it as a
// box the size of "d", kind 2 gives it no width, other kinds keep the size
// but draw nothing. Editing the shared empty node answers a new node, so
// the node that stands for every empty handle stays empty.
#include <cstdint>

#include "backup/framework/editor_interface.h"

struct GuiFont;

class MathTextNode : public MathNode {
 public:
  static constexpr std::int32_t kTypeId = 2;
  // The middle argument is not used (callers pass 1).
  MathTextNode(const CalcString& text, int unused, int kind);
  MathTextNode(const char* text, int kind) : MathTextNode(CalcString(text), 1, kind) {}

  std::int32_t TypeId() const override { return kTypeId; }
  std::int16_t Descent() const override { return 1; }
  void Layout(EditControl* edit) override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinearPart(MathLinearWriter& writer, std::int16_t start, std::int16_t end) override;
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  MathPoint CaretPoint(std::int16_t position) const override;
  MathSegment CaretLine(std::int16_t position) const override;
  MathBounds RangeBounds(std::int16_t start, std::int16_t end) const override;
  std::int16_t NearestPosition(MathPoint p) const override;
  std::int16_t PositionUnder(MathPoint p) const override;
  std::int16_t PositionAfter(MathPoint p) const override { return static_cast<std::int16_t>(PositionUnder(p) + 1); }
  MathNode* Clone() const override;
  MathCursor CursorAt(MathPoint p) override { return MathCursor(this, NearestPosition(p)); }
  int MoveCursor(MathCursor& cursor, int direction, bool enter) override;
  void CopyRange(std::int32_t span, MathNodeHandle& out) override;
  void DeleteSpan(MathNodeHandle& out, std::int32_t span) override;
  void InsertNodeAt(MathNodeHandle& out, const MathNodeHandle& node, std::int16_t position,
                    MathCursor& caret) override;
  void InsertTextAt(MathNodeHandle& out, const CalcString& text, std::int16_t position, MathCursor& caret) override;
  bool IsTextRange(std::int16_t, std::int16_t) const override { return true; }
  void CountNodes(MathSizeCount& count) const override;
  void WriteContents(McsStream& stream) const override;

  const CalcString& Text() const { return text_; }
  void SetFont(const GuiFont* font);
  const GuiFont* Font() const;
  bool UsesFont1() const { return fontFlag_ != 0; }
  std::uint8_t Kind() const { return kind_; }
  void SetKind(int kind) { kind_ = static_cast<std::uint8_t>(kind); }

 private:
  void SetText(const CalcString& text);
  int PrefixWidth(int position) const;
  int CharWidth(int position) const;

  CalcString text_;
  std::int16_t fontFlag_ = 0;
  std::uint8_t kind_ = 0;
};

// A new empty text node of the kind (null when memory is short).
MathNode* MathNewEmptyText(int kind = 0);
