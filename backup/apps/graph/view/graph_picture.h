#pragma once
// The pictures a 2D graph is drawn into: a main picture and its overlay,
// each 177 rows of 20 bytes (160 columns, bit 0x80 of a byte is its
// leftmost column), and the one-row marker picture of the x-axis ticks
// with the position at which the area shows it. A pixel is lit when it is
// set in either picture.

#include <cstdint>
#include <cstring>

inline constexpr int kGraphPictureRows = 177;
inline constexpr int kGraphPictureRowBytes = 20;
inline constexpr int kGraphPictureBytes = kGraphPictureRows * kGraphPictureRowBytes;  // 3540
// A half pane shows picture rows 50..126.
inline constexpr int kGraphHalfPaneFirstRow = 50;

struct GraphPicture {
  std::uint8_t main[kGraphPictureBytes] = {};
  std::uint8_t overlay[kGraphPictureBytes] = {};
  std::uint8_t marker[kGraphPictureRowBytes] = {};
  int markerPosition = 0;

  static bool Inside(int column, int row) {
    return column >= 0 && column < kGraphPictureRowBytes * 8 && row >= 0 && row < kGraphPictureRows;
  }
  static int ByteOf(int column, int row) { return row * kGraphPictureRowBytes + column / 8; }
  static std::uint8_t BitOf(int column) { return static_cast<std::uint8_t>(0x80 >> (column % 8)); }

  void Set(std::uint8_t* picture, int column, int row, bool on) {
    if (!Inside(column, row)) return;
    if (on) {
      picture[ByteOf(column, row)] |= BitOf(column);
    } else {
      picture[ByteOf(column, row)] &= static_cast<std::uint8_t>(~BitOf(column));
    }
  }
  bool Lit(int column, int row) const {
    if (!Inside(column, row)) return false;
    return ((main[ByteOf(column, row)] | overlay[ByteOf(column, row)]) & BitOf(column)) != 0;
  }
  void Clear() {
    std::memset(main, 0, sizeof main);
    std::memset(overlay, 0, sizeof overlay);
    std::memset(marker, 0, sizeof marker);
  }
};
