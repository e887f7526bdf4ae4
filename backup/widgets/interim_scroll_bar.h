#pragma once
// Stand-in window scroll bars until the real ones land: they keep the
// scroll state the window gives them, place themselves beside the window's
// client area and draw a plain frame with a thumb.
#include <cstdint>

#include "backup/widgets/widget.h"

struct ScrollInfo {
  std::int16_t minimum = 0;
  std::int16_t maximum = 1;
  std::int16_t position = 0;
  std::int16_t step = 1;
  std::int16_t visible = 1;
};

class VerticalScrollBar : public Widget {
 public:
  VerticalScrollBar();
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void SetInfo(const ScrollInfo& info) { info_ = info; }
  const ScrollInfo& Info() const { return info_; }

 private:
  ScrollInfo info_;
};

class HorizontalScrollBar : public Widget {
 public:
  HorizontalScrollBar();
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void SetInfo(const ScrollInfo& info) { info_ = info; }
  const ScrollInfo& Info() const { return info_; }

 private:
  ScrollInfo info_;
};
