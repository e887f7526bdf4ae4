#pragma once
// The picture of the conics forms dialog: the ten forms of the dialog's
// rows one below the other, 16 pixel rows each, every form a small sketch
// of its curve followed by its template text.
//
// The templates are lettered in a narrow hand of the picture's own (glyphs
// three pixels wide, four a character): in the kit's font, six pixels a
// character, the longest template needs 174 pixels, more than the screen
// leaves beside the picture's sketches, and the dialog's border cut five
// of them. Every template fits the picture's 142 pixels whole.
//
// Built once, on first use, from the templates the editor inserts; no
// drawing and no store access. One thread (the GUI thread).
#include "backup/widgets/draw/screen.h"

inline constexpr int kConicsPictureWidth = 142;
inline constexpr int kConicsPictureHeight = 161;
inline constexpr int kConicsPictureRowHeight = 16;
// Where a row's template starts, right of its sketch.
inline constexpr int kConicsPictureTextLeft = 18;

// The picture: 1 bit a pixel, its 0 pixels transparent, so that drawing it
// leaves the dialog's own pixels beneath the blank parts.
const GuiBitmap& ConicsFormPicture();

// Width in pixels of a text in the picture's lettering, the one-pixel gaps
// between its letters included; -1 when a character has no glyph.
int ConicsLetteringWidth(const char* text);
