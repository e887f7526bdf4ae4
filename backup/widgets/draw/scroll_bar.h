#pragma once
// Scroll bars: two arrow buttons step the position, a press on the track
// pages it, and a thumb dragged along the track sets it. A window's own
// bar (status 0x20) takes its range from the window and tells it to scroll
// with message 24 (vertical) or 25 (horizontal); a free-standing bar keeps
// the range its application gives it and signals 8 to its parent.
//
// GUI thread only.
#include <cstdint>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget.h"

class BitmapButton;

struct ScrollInfo {
  std::int16_t minimum = 0;
  std::int16_t maximum = 1;
  std::int16_t position = 0;  // first visible unit
  std::int16_t step = 1;      // one arrow click
  std::int16_t visible = 1;   // one page
};

// The position brought into minimum .. maximum - visible (minimum when
// the whole range is visible).
void ClampScrollPosition(ScrollInfo* info);

class ScrollThumb : public Widget {
 public:
  explicit ScrollThumb(bool vertical);
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  // Drags the thumb to the pointer coordinate along the bar: 1 when it
  // moved.
  int MoveTo(int coordinate);

  std::uint32_t vertical;
  std::uint32_t dragging = 0;
  std::int16_t lastPointer = 0;
  std::int16_t pressPointer = 0;
  Rect boundsAtPress{};

 private:
  // Hands message 24 or 25 with the thumb's place to the bar.
  void ReportToBar();
};

// What the two bars share; the axis decides which edges they use.
class ScrollBar : public Widget {
 public:
  ~ScrollBar() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& bounds) override;

  void SetInfo(const ScrollInfo& info);
  // Asks the parent window for its scroll information and lays out.
  void ReloadInfo();
  void LayoutThumb();
  const ScrollInfo& Info() const { return info_; }
  ScrollInfo* InfoPointer() { return &info_; }
  bool IsVertical() const { return vertical_; }
  ScrollThumb* Thumb() const { return thumb_; }
  BitmapButton* LowArrow() const { return lowArrow_; }
  BitmapButton* HighArrow() const { return highArrow_; }

 protected:
  // Free-standing (own = false) or a window's own bar.
  ScrollBar(bool vertical, bool own, const Rect& rect, const ScrollInfo& info, std::uint16_t id);

 private:
  void FetchParentInfo();
  void Report(std::int16_t oldPosition);
  void PlaceBesideParent();
  void MoveTrackClient();

  bool vertical_;
  BitmapButton* lowArrow_ = nullptr;   // up or left, id 1000
  BitmapButton* highArrow_ = nullptr;  // down or right, id 1001
  ScrollThumb* thumb_ = nullptr;
  ScrollInfo info_;
};

class VerticalScrollBar : public ScrollBar {
 public:
  // A free-standing bar.
  VerticalScrollBar(const Rect& rect, const ScrollInfo& info, std::uint16_t id);
  // A window's own bar.
  VerticalScrollBar();
};

class HorizontalScrollBar : public ScrollBar {
 public:
  HorizontalScrollBar(const Rect& rect, const ScrollInfo& info, std::uint16_t id);
  HorizontalScrollBar();
};

// The scroll information of a bar (either axis); null for anything else.
ScrollInfo* GuiScrollInfoOf(Widget* bar);

// The built-in pictures of the bars.
const GuiBitmap& ScrollUpArrowBitmap();
const GuiBitmap& ScrollDownArrowBitmap();
const GuiBitmap& ScrollLeftArrowBitmap();
const GuiBitmap& ScrollRightArrowBitmap();
const GuiBitmap& ScrollTrackBitmap();
