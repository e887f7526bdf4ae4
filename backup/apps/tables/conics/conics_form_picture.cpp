#include "backup/apps/tables/conics/conics_form_picture.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "backup/apps/tables/conics/conics_window.h"

namespace {

constexpr int kConicsPictureRowBytes = (kConicsPictureWidth + 7) / 8;
// Rows of a glyph from the capital's top: 0..4 the body, 5 and 6 below
// the line (y only).
constexpr int kConicsGlyphRows = 7;
// The capitals' top within a 16-pixel row of the picture: the letters sit
// at the height of the sketch's centre and of the radio button beside it.
constexpr int kConicsTextTop = 5;

struct ConicsGlyph {
  char code;
  const char* rows[kConicsGlyphRows];  // '#' ink; all rows of a glyph equally wide
};

// The characters of the ten templates. The asterisk stands high, the x low,
// so that "A*x" keeps its two marks apart.
constexpr ConicsGlyph kConicsGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#", "...", "..."}},
    {'B', {"##.", "#.#", "##.", "#.#", "##.", "...", "..."}},
    {'C', {".##", "#..", "#..", "#..", ".##", "...", "..."}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##.", "...", "..."}},
    {'E', {"###", "#..", "##.", "#..", "###", "...", "..."}},
    {'F', {"###", "#..", "##.", "#..", "#..", "...", "..."}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#", "...", "..."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#", "...", "..."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#", "...", "..."}},
    {'x', {"...", "...", "#.#", ".#.", "#.#", "...", "..."}},
    {'y', {"...", "...", "#.#", "#.#", ".##", "..#", "##."}},
    {'0', {".#.", "#.#", "#.#", "#.#", ".#.", "...", "..."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###", "...", "..."}},
    {'2', {"##.", "..#", ".#.", "#..", "###", "...", "..."}},
    {'(', {".#", "#.", "#.", "#.", ".#", "..", ".."}},
    {')', {"#.", ".#", ".#", ".#", "#.", "..", ".."}},
    {'^', {".#.", "#.#", "...", "...", "...", "...", "..."}},
    {'*', {"#.#", ".#.", "#.#", "...", "...", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "...", "...", "..."}},
    {'-', {"...", "...", "###", "...", "...", "...", "..."}},
    {'/', {"..#", "..#", ".#.", "#..", "#..", "...", "..."}},
    {'=', {"...", "###", "...", "###", "...", "...", "..."}},
};

const ConicsGlyph* ConicsGlyphOf(char code) {
  for (const ConicsGlyph& g : kConicsGlyphs) {
    if (g.code == code) return &g;
  }
  return nullptr;
}

int ConicsGlyphWidth(const ConicsGlyph& g) {
  int width = 0;
  while (g.rows[0][width] != '\0') ++width;
  return width;
}

class ConicsPictureCanvas {
 public:
  void Plot(int x, int y) {
    if (x < 0 || y < 0 || x >= kConicsPictureWidth || y >= kConicsPictureHeight) return;
    bits_[static_cast<std::size_t>(y) * kConicsPictureRowBytes + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  // Letters the text with its capitals' top at y; characters without a
  // glyph are left out.
  void Letter(int x, int y, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      const ConicsGlyph* g = ConicsGlyphOf(*p);
      if (g == nullptr) continue;
      const int width = ConicsGlyphWidth(*g);
      for (int row = 0; row < kConicsGlyphRows; ++row) {
        for (int column = 0; column < width; ++column) {
          if (g->rows[row][column] == '#') Plot(x + column, y + row);
        }
      }
      x += width + 1;
    }
  }
  const std::uint8_t* Bits() const { return bits_.data(); }

 private:
  std::array<std::uint8_t, static_cast<std::size_t>(kConicsPictureRowBytes) * kConicsPictureHeight> bits_{};
};

int ConicsRound(double v) { return static_cast<int>(std::lround(v)); }

// A sketch of the curve of a form around (cx, cy), within 8 pixels each
// way: parabolas opening sideways and upwards, circles, an ellipse,
// hyperbolas opening sideways and upwards, and for the general form (an xy
// term) a turned ellipse.
void ConicsSketch(ConicsPictureCanvas& canvas, int form, int cx, int cy) {
  constexpr double kTurn = 3.141592653589793 / 6;
  for (int a = 0; a < 64; ++a) {
    const double angle = a * 6.283185307179586 / 64;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    if (form == 7 || form == 8) canvas.Plot(cx + ConicsRound(5 * c), cy + ConicsRound(5 * s));
    if (form == 9) canvas.Plot(cx + ConicsRound(7 * c), cy + ConicsRound(4 * s));
    if (form == 1) {
      const double x = 7 * c;
      const double y = 3 * s;
      canvas.Plot(cx + ConicsRound(x * std::cos(kTurn) - y * std::sin(kTurn)),
                  cy - ConicsRound(x * std::sin(kTurn) + y * std::cos(kTurn)));
    }
  }
  for (int step = -32; step <= 32; ++step) {
    const double t = step / 32.0;
    if (form == 2 || form == 3) canvas.Plot(cx + ConicsRound(-4 + 10 * t * t), cy + ConicsRound(6 * t));
    if (form == 4 || form == 5) canvas.Plot(cx + ConicsRound(6 * t), cy + ConicsRound(5 - 10 * t * t));
    if (form == 11) {
      const int dy = ConicsRound(6 * t);
      const int dx = ConicsRound(2 + 4 * std::sqrt(t * t + 0.1));
      canvas.Plot(cx + dx, cy + dy);
      canvas.Plot(cx - dx, cy + dy);
    }
    if (form == 12) {
      const int dx = ConicsRound(7 * t);
      const int dy = ConicsRound(1 + 4 * std::sqrt(t * t + 0.1));
      canvas.Plot(cx + dx, cy + dy);
      canvas.Plot(cx + dx, cy - dy);
    }
  }
}

struct ConicsPicture {
  ConicsPictureCanvas canvas;
  GuiBitmap bitmap;
  ConicsPicture() {
    for (int row = 0; row < kConicsFormRows; ++row) {
      const int top = row * kConicsPictureRowHeight;
      ConicsSketch(canvas, ConicsFormNumber(row), 8, top + 7);
      canvas.Letter(kConicsPictureTextLeft, top + kConicsTextTop, ConicsFormTemplate(row));
    }
    bitmap.flags = GuiBitmap::kTransparent;
    bitmap.bitsPerPixel = 1;
    bitmap.width = kConicsPictureWidth;
    bitmap.height = kConicsPictureHeight;
    bitmap.transparent = 0;
    bitmap.pixels = canvas.Bits();
  }
};

}  // namespace

const GuiBitmap& ConicsFormPicture() {
  static const ConicsPicture picture;
  return picture.bitmap;
}

int ConicsLetteringWidth(const char* text) {
  int width = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const ConicsGlyph* g = ConicsGlyphOf(*p);
    if (g == nullptr) return -1;
    width += (width > 0 ? 1 : 0) + ConicsGlyphWidth(*g);
  }
  return width;
}
