#pragma once
// The bottom row of a soft-keyboard page: key buttons laid edge to edge
// (neighbours share one column of pixels). Id 2250 is EXE (types a carriage
// return), 2251 SPACE (types a blank); every other button is a mode button:
// pressing it shows a marker in place of its label until it is pressed
// again or another mode is chosen, and tells the listener which mode was
// left and which entered. The bar also shares its width among its buttons.
// One thread (the GUI thread).
#include <cstdint>
#include <vector>

#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/widget.h"

class KeyButton;

struct SoftKeyBarItem {
  const char* caption;
  std::int32_t id;
};

class SoftKeyBarListener {
 public:
  virtual ~SoftKeyBarListener() = default;
  // 0 stands for "no mode".
  virtual void ModeChanged(std::uint16_t oldId, std::uint16_t newId) = 0;
};

namespace soft_key_id {
inline constexpr std::uint16_t kExe = 2250;
inline constexpr std::uint16_t kSpace = 2251;
inline constexpr std::uint16_t kLetters = 2252;
inline constexpr std::uint16_t kMath = 2253;
inline constexpr std::uint16_t kSymbols = 2254;
inline constexpr std::uint16_t kTemplates = 2255;
inline constexpr std::uint16_t kLog = 2256;
inline constexpr std::uint16_t kTrig = 2257;
inline constexpr std::uint16_t kCalc = 2258;
inline constexpr std::uint16_t kOptions = 2259;
inline constexpr std::uint16_t kVariables = 2260;
// The id of a page's own keys (paging, set key, catalog keys).
inline constexpr std::uint16_t kPageKey = 3000;
}  // namespace soft_key_id

// The marker a selected mode button shows.
inline constexpr char kModeMarker[] = "\xEE\x9E";

class SoftKeyBar : public Widget {
 public:
  SoftKeyBar(SoftKeyBarListener* listener, const Rect& bounds, const SoftKeyBarItem* items, int count);
  ~SoftKeyBar() override;
  std::uint16_t Message(GuiMessage& message) override;

  void EqualizeWidths(const std::uint16_t* ids, int n);
  void GiveSpareTo(std::uint16_t id);
  // Needs at least two buttons; with fewer it does nothing.
  void ShareSpare(std::uint16_t id);
  void FairShare(std::uint16_t id);
  void Repack();
  void Collapse(int k);
  void Expand();

  int Count() const { return static_cast<int>(buttons_.size()); }
  KeyButton* Button(int index) const;
  KeyButton* ButtonById(std::uint16_t id) const;
  int Selected() const { return selected_; }
  bool Collapsed() const { return collapsed_ != 0; }

 private:
  int Spare() const;
  void SetWidth(KeyButton* button, int width);
  void RestoreSelectedLabel();

  std::vector<KeyButton*> buttons_;  // children; they die with the tree
  std::int16_t selected_ = -1;
  SoftKeyBarListener* listener_;
  CalcString savedLabel_;
  Rect savedRect_{};
  std::uint8_t collapsed_ = 0;
};
