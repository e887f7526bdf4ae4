#pragma once
// Text of the text-bearing widgets (labels, buttons, title bars, menu
// items, edit fields): a second base beside Widget that either borrows the
// caller's text or keeps an owned copy growing in steps, and the font it is
// drawn in. Also the font table and the byte tests of the calculator's
// character set (lead bytes 0xEC to 0xEE start two-byte characters).
#include <cstdint>

struct GuiFont;

class TextMixin {
 public:
  TextMixin(int copy, int fontNumber);
  TextMixin(const char* text, int copy, int fontNumber);
  virtual ~TextMixin();
  TextMixin(const TextMixin&) = delete;
  TextMixin& operator=(const TextMixin&) = delete;

  virtual void SetText(const char* text);
  virtual void SetFont(const GuiFont* font);
  virtual const GuiFont* Font() { return font_; }
  virtual std::uint16_t TextSize() { return size_; }

  const char* Text() const { return text_; }
  std::uint16_t Capacity() const { return capacity_; }
  bool Owns() const { return owns_ != 0; }
  void TakeCopy();
  bool IsLeadByteAt(int position) const;

 protected:
  void SetTextOnly(const char* text) { TextMixin::SetText(text); }

 private:
  void Free();

  const GuiFont* font_ = nullptr;
  char* text_ = nullptr;
  std::uint16_t size_ = 0;
  std::uint16_t capacity_ = 0;
  std::uint8_t owns_ = 0;
};

// The font table: entry 1 the bold font, every other entry (0, 2 to 17) the
// default font. Numbers are taken by their low 8 bits; past the table: the
// default font.
const GuiFont* GuiGetFont(int number);
const GuiFont* GuiDefaultFont();
const GuiFont* GuiBoldFont();

// Glyph shapes come from outside the kit (the font generator's files, read
// by a higher layer): the source answers a glyph of a character code in the
// normal or bold face as rows of pixels (1 = ink), or false when it has
// none. Setting a source rebuilds both fonts; null goes back to the kit's
// own plain shapes.
struct GuiGlyph {
  int width = 0;
  int height = 0;
  const std::uint8_t* ink = nullptr;  // width x height bytes, row by row
};
using GuiGlyphSource = bool (*)(std::uint16_t code, bool bold, GuiGlyph* glyph);
void GuiSetGlyphSource(GuiGlyphSource source);

bool GuiIsLeadByte(std::uint8_t byte);
bool GuiIsLeadBytePtr(const char* p);
bool GuiIsTwoByteCode(std::uint16_t code);
bool GuiIsPrintableByte(std::uint8_t byte);
bool GuiIsPrintableCode(std::uint16_t code);
bool GuiIsTextCode(std::uint16_t code);
int GuiCharCount(const char* text);
int GuiCharsToBytes(const char* text, int n);
int GuiFirstLineLength(const char* text);
char* GuiCopyFirstLine(char* buffer, const char* text);
char* GuiDupFirstLine(const char* text);  // the caller frees it with delete[]
