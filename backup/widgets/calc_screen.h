#pragma once
// The calculator screen in memory: 160 x 240 pixels of 8-bit palette
// indices (0 white, 1 black), row by row from the top left. Pixels outside
// the screen are ignored when set and read as white. A PNG copy is for
// people to look at; tests compare the pixels themselves.
#include <array>
#include <cstdint>
#include <string>

#include "backup/widgets/interim_screen.h"

class CalcScreen {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 240;
  static constexpr std::uint8_t kWhite = 0;
  static constexpr std::uint8_t kBlack = 1;

  CalcScreen() { Clear(); }

  void Clear(std::uint8_t index = kWhite) { pixels_.fill(index); }
  void Set(int x, int y, std::uint8_t index);
  std::uint8_t At(int x, int y) const;
  const std::array<std::uint8_t, kWidth * kHeight>& Pixels() const { return pixels_; }

  // Writes an 8-bit palette PNG (index 0 white, 1 black, others grey
  // steps): true on success; on failure false with a sentence in error and
  // no file left at path.
  bool WritePng(const std::string& path, std::string* error = nullptr) const;

 private:
  std::array<std::uint8_t, kWidth * kHeight> pixels_;
};
