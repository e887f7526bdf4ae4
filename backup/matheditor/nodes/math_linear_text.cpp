// Collecting the linear text and locating offsets in it.
#include "backup/matheditor/nodes/math_linear_text.h"

#include <cstring>

#include "backup/matheditor/nodes/math_measure.h"

// Collects linear text, or counts its length to find the tree position behind an offset.
// MathCursorAtTextOffset runs a node's WriteLinear into the locator, which keeps the cursor of the
// first piece reaching past the target.
void MathTextWriter::WriteAtom(const MathCursor&, const char* text) { text_.AppendText(text); }

// Removes as many characters as text has, without comparing them, and at most what is there.
void MathTextWriter::Retract(const char* text) {
  const int have = MathCharsInBytes(text_.Text(), text_.ByteLength());
  int n = MathCharsInBytes(text, static_cast<int>(std::strlen(text)));
  if (n > have) n = have;
  text_ = MathSubText(text_, 0, have - n);
}

int MathOffsetLocator::Size(const char* text) const {
  const int bytes = static_cast<int>(std::strlen(text));
  return countBytes_ ? bytes : MathCharsInBytes(text, bytes);
}

void MathOffsetLocator::WriteAtom(const MathCursor& cursor, const char* text) {
  const int n = Size(text);
  if (!Found() && written_ + n > target_) found_ = cursor;
  written_ += n;
}

void MathOffsetLocator::WriteChars(const MathCursor& cursor, const char* text) {
  const int n = Size(text);
  if (!Found() && written_ + n > target_) {
    int d = target_ - written_;
    if (countBytes_) {
      // An offset on the second byte of a character lies after it.
      d = MathCharsInBytes(text, d);
    }
    // Target 5 with 4 written lands one character into this piece.
    found_ = MathCursor(cursor.Node(), static_cast<std::int16_t>(cursor.Position() + d));
  }
  written_ += n;
}

void MathOffsetLocator::Retract(const char* text) {
  int n = Size(text);
  if (n > written_) n = written_;
  written_ -= n;
  // The piece holding the target is gone, so whatever is written next may claim it.
  if (Found() && target_ >= written_) found_.InitEmpty();
}

MathCursor MathCursorAtTextOffset(MathNode* node, int offset, bool countBytes) {
  if (node == nullptr) return MathCursor();
  MathOffsetLocator locator(offset, countBytes);
  node->WriteLinear(locator, nullptr);
  if (locator.Found()) return locator.Cursor();
  return MathCursor(node, node->Length());
}
