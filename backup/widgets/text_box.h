#pragma once
// A longer calculator text shown over several lines in a window: lines end
// at CR, LF or CR LF and, with a wrap style, where the next character would
// pass the client width. It scrolls by whole lines (bar, page keys, an
// owner's call) and optionally sideways by pixels, keeps at most 61440
// bytes, and can append at the end, dropping text at the front when full.
// Only a window of 100 line starts is kept; other lines are found by
// walking the text again from its start.
#include <cstdint>
#include <memory>

#include "backup/widgets/text_mixin.h"
#include "backup/widgets/window.h"

namespace text_box_style {
inline constexpr std::uint16_t kWordWrap = 0x0400;
inline constexpr std::uint16_t kCharWrap = 0x1000;
inline constexpr std::uint16_t kAlignMask = 0x00E0;
inline constexpr std::uint16_t kRight = 0x0020;
inline constexpr std::uint16_t kCentred = 0x0080;
inline constexpr std::uint16_t kInteractive = 0x0100;
inline constexpr std::uint16_t kInteractiveToo = 0x8000;
}  // namespace text_box_style

class TextBox : public Window, public TextMixin {
 public:
  static constexpr std::uint16_t kMaxBytes = 0xF000;  // 61440
  static constexpr int kTableSize = 100;

  TextBox(const Rect& bounds, std::uint16_t id, std::uint16_t style, const char* text, std::uint16_t maxLength);
  ~TextBox() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& bounds) override;
  void SetScrollMode(std::uint8_t mode) override;
  void VerticalScrollInfo(ScrollInfo* info) override;
  void HorizontalScrollInfo(ScrollInfo* info) override;
  virtual void AppendText(const char* text, int redraw);
  virtual void DrawLine(int line, GuiPoint point, int fill);

  void SetText(const char* text) override;
  void SetFont(const GuiFont* font) override;
  void SetTextFromTop(const char* text);

  int LineCount() const { return lineCount_; }
  const char* LinePointer(int line, int* length);
  std::uint16_t LineOffset(int line);
  void ScrollTo(int line);
  void ScrollToEnd();
  int LineDown();
  int LineUp();
  void PushClientClip();
  void PopClientClip();

  int TopLine() const { return topLine_; }
  // How far the lines are scrolled sideways, in pixels.
  int HorizontalOffset() const { return hOffset_; }
  int VisibleLines() const { return visibleLines_; }
  int WidestLine() const { return widest_; }
  int TableFirst() const { return tableFirst_; }
  int TableLast() const { return tableLast_; }
  std::uint16_t MaxLength() const { return maxLength_; }
  int LineHeight() const { return lineHeight_; }
  void SetHighlightedLine(int line) { highlighted_ = static_cast<std::int16_t>(line); }
  int Length() const;

 private:
  const char* NextLine(const char* start, int maxWidth);
  void BuildTable(int first, bool recount);
  void LayoutLines();
  void LayoutWithBars();
  void DrawLines();
  void StoreInMixin(const char* text);

  std::unique_ptr<char[]> lineBuffer_;
  Rect savedClip_{};
  std::uint16_t clipNesting_ = 0;
  std::uint16_t widest_ = 0;
  std::int16_t hOffset_ = 0;
  std::uint16_t lineCount_ = 1;
  std::uint16_t visibleLines_ = 1;
  std::uint16_t tableFirst_ = 0;
  std::uint16_t tableLast_ = 0;
  std::uint16_t lineHeight_ = 0;
  std::uint16_t lineBufferSize_ = 0;
  std::uint16_t maxLength_ = kMaxBytes;
  std::unique_ptr<std::uint16_t[]> table_;
  std::uint16_t topLine_ = 0;
  std::int16_t highlighted_ = -1;
};
