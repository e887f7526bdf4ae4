/*
 * Turns a computed surface into pixels of a picture with one bit per pixel. Graph3DDrawSurface
 * projects the points, keeps their screen positions in the surface, joins neighbouring shown
 * points and adds the frame. Lines and glyphs both end in Graph3DSetPixel, whose bounds test keeps
 * their writes inside the drawing area. Drawing only sets pixels, so Graph3DClearPicture has to
 * run before a new view is drawn. The name positions that the surface drawing returns are the
 * input of Graph3DDrawAxisNames.
 */
#include "backup/apps/graph/graph3d/graph3d_drawing.h"

#include <cstring>
#include <limits>

#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/text_mixin.h"

namespace {

// Pins a value to the 16-bit range instead of letting it wrap: a column of 65636 would wrap to
// 100, inside the picture, but as 32767 it is still dropped by FarOutside.
std::int16_t Clamp16(std::int64_t v) {
  if (v > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (v < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(v);
}

// The font record holding a code, or null.
const GuiFont* RecordOf(const GuiFont* font, unsigned code) {
  // Codes above 0xFF are searched in the records after the first; for a one-byte code the loop
  // ends after the first record.
  for (const GuiFont* r = code > 0xFF ? font->next : font; r != nullptr; r = code > 0xFF ? r->next : nullptr) {
    if (code >= r->firstCode && code <= r->lastCode && r->columns != nullptr && r->strip != nullptr) return r;
  }
  return nullptr;
}

// One glyph at (column, row); answers its width.
int PutGlyph(std::uint8_t* picture, std::int64_t column, std::int64_t row, const GuiFont* font, unsigned code) {
  const GuiFont* r = RecordOf(font, code);
  if (r == nullptr) return 0;
  const unsigned index = code - r->firstCode;
  const int from = r->columns[index];
  // A glyph's width is the distance to the next start column, so columns needs one entry more than
  // there are glyphs. Starts of 10 and 16 give a width of 6.
  const int width = r->columns[index + 1] - from;
  for (int y = 0; y < r->lineHeight; ++y) {
    const std::uint8_t* line = r->strip + static_cast<std::ptrdiff_t>(y) * r->rowBytes;
    for (int x = 0; x < width; ++x) {
      const int bit = from + x;
      // The leftmost pixel is the highest bit of its byte: bit 13 of a strip row is mask 0x04 of
      // byte 1.
      if ((line[bit / 8] & (0x80 >> (bit % 8))) != 0) Graph3DSetPixel(picture, column + x, row + y);
    }
  }
  return width;
}

// The limits are the drawing bounds widened by 20: columns 1 - 20 = -19 to 155 + 20 = 175, rows
// -20 to 176 + 20 = 196.
bool FarOutside(std::int64_t c, std::int64_t r) { return c < -19 || c > 175 || r < -20 || r > 196; }

void CubeLine(std::uint8_t* picture, const Graph3DAngles& a, int zoom, const int (&from)[3], const int (&to)[3]) {
  const Graph3DScreenPoint p = Graph3DProject(a, zoom, from[0], from[1], from[2]);
  const Graph3DScreenPoint q = Graph3DProject(a, zoom, to[0], to[1], to[2]);
  Graph3DDrawLine(picture, p.column, p.row, q.column, q.row);
}

}  // namespace

void Graph3DSetPixel(std::uint8_t* picture, std::int64_t column, std::int64_t row) {
  if (column < kGraph3DLeft || column > kGraph3DRight || row < kGraph3DTop || row > kGraph3DBottom) return;
  // Column 10 sets mask 0x20 of byte 1 in its row; the test above has already kept negative values
  // out of the index.
  picture[row * kGraphPictureRowBytes + column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
}

void Graph3DDrawLine(std::uint8_t* picture, std::int64_t c0, std::int64_t r0, std::int64_t c1, std::int64_t r1) {
  if (FarOutside(c0, r0) || FarOutside(c1, r1)) return;
  const std::int64_t dc = c1 - c0;
  const std::int64_t dr = r1 - r0;
  const std::int64_t adc = dc < 0 ? -dc : dc;
  const std::int64_t adr = dr < 0 ? -dr : dr;
  const bool alongColumns = adc >= adr;
  const std::int64_t major = alongColumns ? adc : adr;
  const std::int64_t minor = alongColumns ? adr : adc;
  const int majorStep = (alongColumns ? dc : dr) < 0 ? -1 : 1;
  const int minorStep = (alongColumns ? dr : dc) < 0 ? -1 : 1;
  std::int64_t c = c0;
  std::int64_t r = r0;
  // Starting at half of the 2 * major period centres the side steps. With major 4 and minor 1 the
  // term runs 2, 0, -2 (side step, back to 6), 4, so the third pixel moves sideways. Equal ends
  // give major 0 and set no pixel.
  std::int64_t term = major;
  for (std::int64_t k = 0; k < major; ++k) {
    term -= 2 * minor;
    if (term < 0) {
      if (alongColumns) {
        r += minorStep;
      } else {
        c += minorStep;
      }
      term += 2 * major;
    }
    if (alongColumns) {
      c += majorStep;
    } else {
      r += majorStep;
    }
    Graph3DSetPixel(picture, c, r);
  }
}

void Graph3DClearPicture(GraphPicture& picture) {
  std::memset(picture.main, 0, sizeof picture.main);
  std::memset(picture.overlay, 0, sizeof picture.overlay);
  if (SysGetSetupFlag(19) == 1 && SysGetSetupFlag(20) == 1) GraphDrawBackgroundPicture(picture);
}

Graph3DNamePositions Graph3DDrawSurface(GraphPicture& picture, Graph3DSurface& surface, int theta, int phi,
                                        int zoom, int frameStyle) {
  const Graph3DAngles a = Graph3DMakeAngles(theta, phi);
  for (int i = 0; i < surface.xgrid; ++i) {
    for (int j = 0; j < surface.ygrid; ++j) {
      Graph3DPoint& p = surface.At(i, j);
      const Graph3DScreenPoint s = Graph3DProject(a, zoom, p.x, p.y, p.z);
      p.column = Clamp16(s.column);
      p.row = Clamp16(s.row);
      if (p.hidden != 0) continue;
      // Both neighbours came earlier in this scan, so their stored positions already belong to the
      // present view. Another loop order would join points of two views.
      if (j > 0 && surface.At(i, j - 1).hidden == 0) {
        const Graph3DPoint& q = surface.At(i, j - 1);
        Graph3DDrawLine(picture.main, q.column, q.row, p.column, p.row);
      }
      if (i > 0 && surface.At(i - 1, j).hidden == 0) {
        const Graph3DPoint& q = surface.At(i - 1, j);
        Graph3DDrawLine(picture.main, q.column, q.row, p.column, p.row);
      }
    }
  }
  constexpr int k = 2048;
  Graph3DNamePositions names;
  if (frameStyle == 2) {
    // The twelve edges: along each axis, the four lines at the corners of
    // the other two.
    for (int axis = 0; axis < 3; ++axis) {
      for (int corner = 0; corner < 4; ++corner) {
        int from[3];
        int to[3];
        // The two bits of corner pick the signs: for axis 0, corner 1 is the edge along x at y =
        // 2048, z = -2048.
        const int u = (corner & 1) != 0 ? k : -k;
        const int v = (corner & 2) != 0 ? k : -k;
        from[axis] = -k;
        to[axis] = k;
        from[(axis + 1) % 3] = to[(axis + 1) % 3] = u;
        from[(axis + 2) % 3] = to[(axis + 2) % 3] = v;
        CubeLine(picture.main, a, zoom, from, to);
      }
    }
    names.at[0] = Graph3DProject(a, zoom, k, -k, -k);
    names.at[1] = Graph3DProject(a, zoom, -k, k, -k);
    names.at[2] = Graph3DProject(a, zoom, -k, -k, k);
    return names;
  }
  const int centre[3] = {0, 0, 0};
  const int ends[3][3] = {{k, 0, 0}, {0, k, 0}, {0, 0, k}};
  for (int n = 0; n < 3; ++n) {
    if (frameStyle == 1) CubeLine(picture.main, a, zoom, centre, ends[n]);
    // The name positions are filled for style 0 too, although no axis is drawn then.
    names.at[n] = Graph3DProject(a, zoom, ends[n][0], ends[n][1], ends[n][2]);
  }
  return names;
}

void Graph3DDrawText(std::uint8_t* picture, std::int64_t column, std::int64_t row, const char* text,
                     const GuiFont* font) {
  if (text == nullptr || font == nullptr) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  for (std::size_t i = 0; bytes[i] != 0;) {
    unsigned code = bytes[i];
    // A lead byte and its follower form one code, 0xEC 0x41 becoming 0xEC41. A lead byte just
    // before the end is taken alone, so the loop cannot step over the terminating zero.
    if (code >= 0xEC && code <= 0xEE && bytes[i + 1] != 0) {
      code = (code << 8) | bytes[i + 1];
      i += 2;
    } else {
      i += 1;
    }
    column += PutGlyph(picture, column, row, font, code);
  }
}

void Graph3DDrawAxisNames(std::uint8_t* picture, const Graph3DNamePositions& names) {
  if (SysGetSetupFlag(29) != 1) return;
  static const char* const kNames[3] = {"x", "y", "z"};
  for (int n = 0; n < 3; ++n) Graph3DDrawText(picture, names.at[n].column, names.at[n].row, kNames[n], GuiGetFont(1));
}
