#pragma once
// Text measuring for the nodes, and the character walk of calculator
// texts (0xEC to 0xEE lead a two-byte character; positions count
// characters). Measuring goes through the kit's screen; without a screen
// every size is 0. No state.
#include <cstdint>

#include "backup/framework/containers/math_bounds.h"
#include "backup/memstore/text/calc_string.h"

struct GuiFont;

// Size of the first `bytes` bytes of the text (-1: all) in the font (null:
// font-table entry 0); a null text measures the letter "d".
MathPoint MathMeasureText(const char* text, int bytes, const GuiFont* font);
// Size of one character (its one or two bytes), or of "d" for -1.
MathPoint MathMeasureChar(int code, const GuiFont* font);

// Byte offset of character position `position` in the text (clamped to its end).
int MathCharToByte(const char* text, int position);
// Bytes of the character starting at p (0 at the terminator).
int MathCharBytes(const char* p);
// Number of characters in the first `bytes` bytes, a character whose lead
// byte lies inside counting as whole.
int MathCharsInBytes(const char* text, int bytes);
// Characters from..to of the text as a new string.
CalcString MathSubText(const CalcString& text, int from, int to);
