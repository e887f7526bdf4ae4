// The keyboard's pictures, drawn as rows of '#' (ink) and '.' (paper).
#include "backup/framework/keyboard/key_pictures.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A one-bit picture built once from its rows.
class Picture {
 public:
  // The first row sets the width, so the list must hold at least one row. A longer row is cut at
  // that width, and a shorter one leaves the rest of its line as paper.
  Picture(std::initializer_list<const char*> rows) {
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(std::strlen(*rows.begin()));
    // Each row starts on a byte of its own: a 9-pixel row takes 2 bytes, so the 9 x 18 paging
    // picture takes 36.
    const int rowBytes = (w + 7) / 8;
    bits_.assign(static_cast<std::size_t>(rowBytes * h), 0);
    int y = 0;
    for (const char* row : rows) {
      for (int x = 0; x < w && row[x] != '\0'; ++x) {
        // The leftmost pixel is the top bit of its byte. Pixel 0 sets 0x80 in the row's first
        // byte, pixel 8 sets 0x80 in the second.
        if (row[x] == '#') bits_[static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
      ++y;
    }
    bitmap_.bitsPerPixel = 1;
    bitmap_.width = static_cast<std::uint16_t>(w);
    bitmap_.height = static_cast<std::uint16_t>(h);
    // The bitmap points into the buffer of bits_, so bits_ must not be resized after this, and a
    // Picture has to stay where it was built. The instances below are function-local statics for
    // that reason.
    bitmap_.pixels = bits_.data();
  }
  const GuiBitmap& Bitmap() const { return bitmap_; }

 private:
  std::vector<std::uint8_t> bits_;
  GuiBitmap bitmap_{};
};

}  // namespace

// The dots sit at columns 0 and 8 of row 0 and at columns 4 and 12 of row 2, so the staggered
// pattern goes on without a seam when the tile repeats in either direction.
const GuiBitmap& KeyPadBackground() {
  // Light grey dots on white: index 64 is a pale grey in the screen palette.
  static const std::uint8_t kPixels[16 * 4] = {
      64, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0,  //
      0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0,  //
      0,  0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0,  //
      0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0,
  };
  // Filled once, on the first call. The pixels are a static array, so the pointer stays good for
  // as long as the program runs.
  static const GuiBitmap kBackground = [] {
    GuiBitmap b;
    b.bitsPerPixel = 8;
    b.width = 16;
    b.height = 4;
    b.pixels = kPixels;
    return b;
  }();
  return kBackground;
}

// A solid arrow means there is a page to go to, a hollow one means there is none. All four
// pictures are built on the first call, and the reference returned stays valid, so a key may keep
// its address.
const GuiBitmap& KeyPagePicture(bool down, bool available) {
  static const Picture kUp{".........", ".........", ".........", ".........", "....#....", "...###...",
                           "..#####..", ".#######.", "#########", "...###...", "...###...", "...###...",
                           "...###...", ".........", ".........", ".........", ".........", "........."};
  static const Picture kUpNone{".........", ".........", ".........", ".........", "....#....", "...#.#...",
                               "..#...#..", ".#.....#.", "###...###", "..#...#..", "..#...#..", "..#...#..",
                               "..#####..", ".........", ".........", ".........", ".........", "........."};
  static const Picture kDown{".........", ".........", ".........", ".........", ".........", "...###...",
                             "...###...", "...###...", "...###...", "#########", ".#######.", "..#####..",
                             "...###...", "....#....", ".........", ".........", ".........", "........."};
  static const Picture kDownNone{".........", ".........", ".........", ".........", ".........", "..#####..",
                                 "..#...#..", "..#...#..", "..#...#..", "###...###", ".#.....#.", "..#...#..",
                                 "...#.#...", "....#....", ".........", ".........", ".........", "........."};
  if (down) return available ? kDown.Bitmap() : kDownNone.Bitmap();
  return available ? kUp.Bitmap() : kUpNone.Bitmap();
}

// Only 2 selects the second set; 0 or another number shows the first.
const GuiBitmap& KeyTemplateSetPicture(int set) {
  static const Picture kOne{".........", "..#......", ".##......", "..#......", "..#...###", "..#...#.#",
                            ".###..###", "......#.#", "......###", ".........", "........."};
  static const Picture kTwo{".........", ".##......", "#..#.....", "..#......", ".#....###", "#.....#.#",
                            "####..###", "......#.#", "......###", ".........", "........."};
  return set == 2 ? kTwo.Bitmap() : kOne.Bitmap();
}

// Numbers outside 1 to 3 fall to the hollow right arrow, the picture of key 4.
const GuiBitmap& KeyLetterPagePicture(int number) {
  static const Picture kLeftNone{"...#.", "..#.#", ".#..#", "#...#", ".#..#", "..#.#", "...#."};
  static const Picture kLeft{"...#.", "..##.", ".###.", "####.", ".###.", "..##.", "...#."};
  static const Picture kRight{".#...", ".##..", ".###.", ".####", ".###.", ".##..", ".#..."};
  static const Picture kRightNone{".#...", "#.#..", "#..#.", "#...#", "#..#.", "#.#..", ".#..."};
  switch (number) {
    case 1: return kLeftNone.Bitmap();
    case 2: return kLeft.Bitmap();
    case 3: return kRight.Bitmap();
    default: return kRightNone.Bitmap();
  }
}

// Eight pixels fit one byte a row: the top row "#.....#." becomes 0x82.
const GuiBitmap& KeyCutPicture() {
  static const Picture kCut{"#.....#.", ".#...#..", "..#.#...", "...#....", ".##.##..", ".##.##.."};
  return kCut.Bitmap();
}

const GuiBitmap& KeyCopyPicture() {
  static const Picture kCopy{"####...", "#..#...", "#.####.", "###..#.", "..#..#.", "..####."};
  return kCopy.Bitmap();
}

const GuiBitmap& KeyPastePicture() {
  static const Picture kPaste{".###...", "#####..", "#...#..", "#.####.", "#.#..#.", "###..#."};
  return kPaste.Bitmap();
}
