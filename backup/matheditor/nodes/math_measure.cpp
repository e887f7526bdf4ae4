// Measuring through the kit's screen and walking characters.
#include "backup/matheditor/nodes/math_measure.h"

#include <cstring>
#include <string>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_mixin.h"

namespace {
// Sizes text through the kit's screen and walks calculator strings whose characters take one or
// two bytes. The position functions step with MathCharBytes, so they agree on where a character
// starts, and MathSubText turns its two character positions into byte offsets the same way before
// it cuts.
bool IsLead(unsigned char b) { return b >= 0xEC && b <= 0xEE; }
}  // namespace

MathPoint MathMeasureText(const char* text, int bytes, const GuiFont* font) {
  Screen* screen = GuiGetScreen();
  if (screen == nullptr) return MathPoint{};
  if (font == nullptr) font = GuiGetFont(0);
  if (text == nullptr) text = "d";
  return MathPoint::Make(screen->TextWidth(text, font, bytes), screen->TextHeight(text, font));
}

MathPoint MathMeasureChar(int code, const GuiFont* font) {
  if (code < 0) return MathMeasureText(nullptr, -1, font);
  char buffer[3] = {};
  // A code above 0xFF is split high byte first: 0xEC41 becomes EC 41. The last byte of the buffer
  // stays zero and ends the string.
  if (code > 0xFF) {
    buffer[0] = static_cast<char>(code >> 8);
    buffer[1] = static_cast<char>(code & 0xFF);
  } else {
    buffer[0] = static_cast<char>(code);
  }
  return MathMeasureText(buffer, -1, font);
}

int MathCharBytes(const char* p) {
  if (p == nullptr || *p == '\0') return 0;
  // A lead byte right before the terminator counts as one byte, so the walk cannot step over the
  // end.
  if (IsLead(static_cast<unsigned char>(*p)) && p[1] != '\0') return 2;
  return 1;
}

int MathCharToByte(const char* text, int position) {
  int bytes = 0;
  for (int i = 0; i < position; ++i) {
    const int n = MathCharBytes(text + bytes);
    if (n == 0) break;
    bytes += n;
  }
  return bytes;
}

int MathCharsInBytes(const char* text, int bytes) {
  int chars = 0, at = 0;
  while (at < bytes) {
    const int n = MathCharBytes(text + at);
    if (n == 0) break;
    at += n;
    ++chars;
  }
  return chars;
}

CalcString MathSubText(const CalcString& text, int from, int to) {
  const char* t = text.Text();
  const int a = MathCharToByte(t, from);
  const int b = MathCharToByte(t, to);
  // A reversed range gives an empty string, because the end is raised to the start.
  std::string part(t + a, t + (b > a ? b : a));
  return CalcString(part.c_str());
}
