#pragma once
// The linear command text of a tree: the text writer that collects it and
// the offset locator that maps an offset in it back to a tree position.
#include "backup/framework/editor_interface.h"

class MathTextWriter : public MathLinearWriter {
 public:
  void WriteAtom(const MathCursor& cursor, const char* text) override;
  void Retract(const char* text) override;
  const CalcString& Text() const { return text_; }

 private:
  CalcString text_;
};

class MathOffsetLocator : public MathLinearWriter {
 public:
  MathOffsetLocator(int target, bool countBytes) : target_(target), countBytes_(countBytes) {}
  void WriteAtom(const MathCursor& cursor, const char* text) override;
  void WriteChars(const MathCursor& cursor, const char* text) override;
  void Retract(const char* text) override;
  bool Found() const { return found_.Node().Get() != nullptr; }
  const MathCursor& Cursor() const { return found_; }

 private:
  int Size(const char* text) const;
  int written_ = 0;
  int target_ = 0;
  bool countBytes_ = false;
  MathCursor found_;
};

// The cursor that writes the given offset of the node's linear text, or
// (node, its length) at or beyond the end.
MathCursor MathCursorAtTextOffset(MathNode* node, int offset, bool countBytes);
