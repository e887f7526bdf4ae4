/*
 * Holds NUL-terminated text of one- and two-byte characters, together with its cached byte and
 * character counts. The buffer is either owned and released with free(), or borrowed from a caller
 * and left alone; FreeText is where the two cases part. Assignments and slices go through
 * AssignBytes or CopyFrom, which make owned copies, while SetCharAt and Append build a new buffer
 * before dropping the old one. Positions and pointers count bytes, not characters. A failed
 * allocation leaves the text empty, so callers get no other signal except in ReadFrom, which
 * reports to the stream.
 */
#include "backup/memstore/text/calc_string.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "backup/memstore/text/calc_char_text.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/files/mcs_stream.h"

namespace {

// No store item can hold a longer text, so a longer streamed length is
// damaged data, not a text to allocate for.
constexpr uint32_t kMaxStreamedBytes = 0x80000;

// Fifteen below the int32_t maximum, so a joined length plus its NUL still fits a signed 32-bit
// count.
constexpr int32_t kMaxBytes = 0x7FFFFFF0;

bool IsPageLead(uint8_t b) { return b >= 0xEC && b <= 0xEE; }

// Width of the character at p for walks over a CalcString.
int WalkWidth(const char* p) {
  // A page lead directly before the NUL counts as one byte, so a walk cannot step over the
  // terminator.
  return IsPageLead(static_cast<uint8_t>(p[0])) && p[1] != '\0' ? 2 : 1;
}

// Counts by lead byte: the bytes 41 EC 05 give 2, and a lone EC at the end still counts as one
// character.
int32_t CountChars(const char* text) {
  int32_t count = 0;
  for (const char* p = text; *p != '\0'; ++count) {
    p += static_cast<uint8_t>(*p) >= 0xEC && p[1] != '\0' ? 2 : 1;
  }
  return count;
}

// Compares as integers because the relational operators give no specified result for pointers into
// different buffers, and callers may pass a pointer from outside the text.
bool Before(const void* a, const void* b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); }

}  // namespace

CalcString::CalcString(CalcString&& other) noexcept
    : byteLength_(other.byteLength_), charCount_(other.charCount_), text_(other.text_), borrowed_(other.borrowed_) {
  // The source must forget the buffer, or both destructors would free it.
  other.text_ = nullptr;
  other.borrowed_ = false;
  other.byteLength_ = other.charCount_ = 0;
}

CalcString& CalcString::operator=(CalcString&& other) noexcept {
  // Without this test a self-move would free the very text it is about to take over.
  if (this != &other) {
    FreeText();
    byteLength_ = other.byteLength_;
    charCount_ = other.charCount_;
    text_ = other.text_;
    borrowed_ = other.borrowed_;
    other.text_ = nullptr;
    other.borrowed_ = false;
    other.byteLength_ = other.charCount_ = 0;
  }
  return *this;
}

CalcString::~CalcString() { FreeText(); }

void CalcString::FreeText() {
  if (!borrowed_) std::free(text_);
  text_ = nullptr;
  borrowed_ = false;
  byteLength_ = charCount_ = 0;
}

void CalcString::Recompute() {
  byteLength_ = TxtByteLength(text_);
  charCount_ = text_ == nullptr ? 0 : CountChars(text_);
}

// Overwrites text_ without freeing it, so the caller must have released the old text first, as
// Assign does. The result is owned even when the other string only borrows its buffer.
void CalcString::CopyFrom(const CalcString& other) {
  byteLength_ = other.byteLength_;
  charCount_ = other.charCount_;
  text_ = nullptr;
  borrowed_ = false;
  if (byteLength_ == 0) {
    charCount_ = 0;
    return;
  }
  text_ = static_cast<char*>(std::malloc(static_cast<size_t>(byteLength_) + 1));
  if (text_ == nullptr) {
    byteLength_ = charCount_ = 0;
    return;
  }
  std::memcpy(text_, other.text_, static_cast<size_t>(byteLength_));
  text_[byteLength_] = '\0';
}

void CalcString::AssignBytes(const char* bytes, int n) {
  char* copy = nullptr;
  if (n > 0) {
    copy = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (copy != nullptr) {
      std::memcpy(copy, bytes, static_cast<size_t>(n));
      copy[n] = '\0';
    }
  }
  // Freed only after the copy is made, because bytes may point into this string's own text, as
  // when From or Left writes its result back into the same object.
  FreeText();
  text_ = copy;
  Recompute();
}

void CalcString::InitFromText(const char* text) { AssignText(text); }

void CalcString::InitCopy(const CalcString& other) { Assign(other); }

void CalcString::InitFromChar(int code) {
  CalcCharText c;
  c.InitFromCode(code);
  AssignText(c.Text());
}

// The buffer is used in place, not copied: it must outlive the wrapper, and edits that keep a
// character's width write straight into it.
void CalcString::InitWrapping(char* buffer) {
  FreeText();
  text_ = buffer;
  borrowed_ = buffer != nullptr;
  Recompute();
}

void CalcString::DestroyWrapper() {
  if (borrowed_) {
    text_ = nullptr;
    borrowed_ = false;
  }
  FreeText();
}

char* CalcString::Begin() { return text_ != nullptr ? text_ : const_cast<char*>(Text()); }
const char* CalcString::Begin() const { return Text(); }
char* CalcString::End() { return Begin() + byteLength_; }
const char* CalcString::End() const { return Begin() + byteLength_; }

// The end is inclusive, so a pointer to the terminating NUL counts as inside. The global Before
// needs its :: here because the member function of that name hides it.
int CalcString::Contains(const char* p) const {
  return p != nullptr && !::Before(p, Begin()) && !::Before(End(), p) ? 1 : 0;
}

int CalcString::CharCodeAt(const char* p) const {
  if (!Contains(p) || *p == '\0') return 0;
  const uint8_t b = static_cast<uint8_t>(p[0]);
  // The lead byte becomes the high byte: ED 41 gives 0xED41, the same form SetCharAt and
  // InitFromChar take.
  if (WalkWidth(p) == 2) return b * 256 + static_cast<uint8_t>(p[1]);
  return b;
}

void CalcString::Assign(const CalcString& other) {
  // Two strings can share one buffer when one wraps the other's; freeing it here would destroy the
  // source before it is copied.
  if (other.text_ != nullptr && other.text_ == text_) return;
  if (&other == this) return;
  FreeText();
  CopyFrom(other);
}

void CalcString::AssignText(const char* text) {
  AssignBytes(text, TxtByteLength(text));
}

// Takes ownership without copying, so the buffer must come from malloc: FreeText later passes it
// to free().
void CalcString::Adopt(char* buffer) {
  FreeText();
  text_ = buffer;
  Recompute();
}

// The caller takes over the buffer and must free() it, unless it was borrowed, in which case it
// still belongs to whoever supplied it.
char* CalcString::Release() {
  char* buffer = text_;
  text_ = nullptr;
  borrowed_ = false;
  byteLength_ = charCount_ = 0;
  return buffer;
}

void CalcString::Append(const CalcString& other) {
  const int32_t added = other.byteLength_;
  if (added == 0) return;
  const int32_t addedChars = other.charCount_;
  // Summed in 64 bits so that two long texts cannot overflow before the limit is checked. If the
  // limit or malloc refuses, the existing text is dropped too.
  const int64_t total = static_cast<int64_t>(byteLength_) + added;
  char* joined = total <= kMaxBytes ? static_cast<char*>(std::malloc(static_cast<size_t>(total) + 1)) : nullptr;
  if (joined == nullptr) {
    FreeText();
    return;
  }
  if (byteLength_ != 0) std::memcpy(joined, text_, static_cast<size_t>(byteLength_));
  std::memcpy(joined + byteLength_, other.text_, static_cast<size_t>(added));  // other may be this: not freed yet
  joined[total] = '\0';
  const int32_t chars = charCount_ + addedChars;
  FreeText();
  text_ = joined;
  byteLength_ = static_cast<int32_t>(total);
  charCount_ = chars;
}

void CalcString::AppendText(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  CalcString wrapper;
  // The cast is harmless because Append only reads from the wrapper, which saves a temporary copy
  // of the text.
  wrapper.InitWrapping(const_cast<char*>(text));
  Append(wrapper);
  wrapper.DestroyWrapper();
}

// A negative position means the whole text, and one at or past the end gives an empty result.
void CalcString::From(CalcString& result, int position) const {
  if (position < 0) position = 0;
  if (position >= byteLength_) {
    result.AssignBytes(nullptr, 0);
    return;
  }
  result.AssignBytes(text_ + position, byteLength_ - position);
}

void CalcString::Left(CalcString& result, int position) const {
  if (position > byteLength_) position = byteLength_;
  if (position <= 0) {
    result.AssignBytes(nullptr, 0);
    return;
  }
  result.AssignBytes(text_, position);
}

// Pointers outside the text are clamped: one below the start yields everything, one beyond the end
// nothing. Before mirrors this.
void CalcString::After(CalcString& result, const char* p) const {
  if (::Before(p, Begin())) {
    result.Assign(*this);
  } else if (::Before(End(), p)) {
    result.AssignBytes(nullptr, 0);
  } else {
    From(result, static_cast<int>(p - Begin()));
  }
}

void CalcString::Before(CalcString& result, const char* p) const {
  if (::Before(p, Begin())) {
    result.AssignBytes(nullptr, 0);
  } else if (::Before(End(), p)) {
    result.Assign(*this);
  } else {
    Left(result, static_cast<int>(p - Begin()));
  }
}

int CalcString::Equals(const CalcString& other) const { return TxtCompare(Text(), other.Text()) == 0 ? 1 : 0; }
int CalcString::Compare(const CalcString& other) const { return TxtCompare(Text(), other.Text()); }
int CalcString::CompareText(const char* text) const { return TxtCompare(Text(), text); }

// Replaces the character at p, which is taken by reference because a change of width moves the
// text to a new buffer; p then points to the same offset there.
void CalcString::SetCharAt(char*& p, int code) {
  if (!Contains(p) || *p == '\0') return;
  const int oldWidth = WalkWidth(p);
  CalcCharText replacement;
  replacement.InitFromCode(code);
  const int newWidth = code >= 0xEC00 && code <= 0xEEFF ? 2 : 1;
  if (newWidth == oldWidth) {
    std::memcpy(p, replacement.Text(), static_cast<size_t>(newWidth));
    Recompute();
    return;
  }
  const int offset = static_cast<int>(p - Begin());
  const int tail = byteLength_ - offset - oldWidth;
  // For the bytes 41 ED 41 42 with p at offset 1 and a one-byte code, the old width is 2, the tail
  // is 1 and the total is 1 + 1 + 1 = 3.
  const int64_t total = static_cast<int64_t>(offset) + newWidth + (tail > 0 ? tail : 0);
  char* rebuilt = static_cast<char*>(std::malloc(static_cast<size_t>(total) + 1));
  if (rebuilt == nullptr) {
    FreeText();
    p = Begin();
    return;
  }
  std::memcpy(rebuilt, text_, static_cast<size_t>(offset));
  std::memcpy(rebuilt + offset, replacement.Text(), static_cast<size_t>(newWidth));
  if (tail > 0) std::memcpy(rebuilt + offset + newWidth, text_ + offset + oldWidth, static_cast<size_t>(tail));
  rebuilt[total] = '\0';
  FreeText();
  text_ = rebuilt;
  Recompute();
  p = text_ + offset;
}

void CalcString::ReplaceChar(int oldCode, int newCode) {
  if (text_ == nullptr) return;
  char* p = text_;
  while (*p != '\0') {
    if (CharCodeAt(p) == oldCode) SetCharAt(p, newCode);
    // A replacement can leave a NUL at p; WalkWidth would return 1 for it and carry the walk past
    // the terminator. Otherwise the step skips the new character, so it is not matched again.
    if (*p == '\0') break;
    p += WalkWidth(p);
  }
}

void CalcString::ToUpper() {
  if (text_ == nullptr) return;
  // The counts are not recomputed, so this relies on TxtUpperChar keeping each character's width.
  for (char* p = text_; *p != '\0'; p += WalkWidth(p)) TxtUpperChar(p);
}

void CalcString::ToLower() {
  if (text_ == nullptr) return;
  for (char* p = text_; *p != '\0'; p += WalkWidth(p)) TxtLowerChar(p);
}

void CalcString::SwapCase() {
  if (text_ == nullptr) return;
  for (char* p = text_; *p != '\0'; p += WalkWidth(p)) {
    const char before = p[0];
    TxtUpperChar(p);
    if (p[0] == before) TxtLowerChar(p);
  }
}

void CalcString::CutAtLineBreak() {
  if (text_ == nullptr) return;
  for (char* p = text_; *p != '\0'; p += WalkWidth(p)) {
    if (*p == '\r' || *p == '\n') {
      *p = '\0';
      return;
    }
  }
}

// Writes the byte length and then the bytes without their NUL; an empty text is just a zero
// length. ReadFrom expects this layout.
void CalcString::WriteTo(McsStream& stream) const {
  stream.WriteU32(static_cast<uint32_t>(byteLength_));
  if (byteLength_ > 0) stream.WriteBytes(text_, static_cast<uint32_t>(byteLength_));
}

void CalcString::ReadFrom(McsStream& stream) {
  const uint32_t length = stream.ReadU32();
  // When the length itself cannot be read, the old text is kept; any later failure leaves the
  // string empty.
  if (stream.Failed()) return;
  FreeText();
  const int32_t signedLength = static_cast<int32_t>(length);
  if (signedLength < 0 || length > kMaxStreamedBytes) {
    stream.SetError(1);
  } else if (length > 0) {
    char* buffer = static_cast<char*>(std::malloc(length + 1));
    if (buffer == nullptr) {
      stream.SetMemoryError();
    } else if (!stream.ReadBytes(buffer, length)) {
      std::free(buffer);  // a short read leaves "" rather than part of a text
    } else {
      buffer[length] = '\0';
      text_ = buffer;
    }
  }
  Recompute();
}

void CalcStringConcat(CalcString& result, const CalcString& a, const CalcString& b) {
  // Built in a separate string so that result may be the same object as a or b.
  CalcString joined(a);
  joined.Append(b);
  result = std::move(joined);
}

bool operator==(const CalcString& a, const char* b) { return a.CompareText(b) == 0; }
bool operator==(const char* a, const CalcString& b) { return b.CompareText(a) == 0; }
bool operator!=(const CalcString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CalcString& b) { return !(a == b); }
