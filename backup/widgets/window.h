#pragma once
// Window: the container the calculator screen is built from (type code
// 150). It has a border, scroll bars that come and go with the extent of
// its children, moving and resizing by the pointer, scrolling of its
// children, and a modal loop that runs the message queue until a closing
// command gives its result.
#include <cstdint>

#include "backup/widgets/widget.h"

struct ScrollInfo;
class VerticalScrollBar;
class HorizontalScrollBar;

// Scroll modes.
namespace gui_scroll {
inline constexpr std::uint8_t kVerticalAlways = 0x01;
inline constexpr std::uint8_t kVerticalAuto = 0x02;
inline constexpr std::uint8_t kHorizontalAlways = 0x04;
inline constexpr std::uint8_t kHorizontalAuto = 0x08;
inline constexpr std::uint8_t kFlag = 0x80;
}  // namespace gui_scroll

class Window : public Widget {
 public:
  static constexpr int kBarThickness = 10;

  Window(const Rect& bounds, std::uint16_t style);
  explicit Window(std::uint16_t style);
  ~Window() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Add(Widget* child, int draw) override;
  void Resize(const Rect& bounds) override;
  void InitClient() override;
  Widget* DefaultFocusChild() override;

  virtual std::uint16_t RunModal(int dispatchPending, int destroyAfter);
  virtual std::uint16_t RunModalAndDestroy();
  virtual void SetScrollMode(std::uint8_t mode);
  virtual std::uint8_t ScrollMode();
  virtual void VerticalScrollInfo(ScrollInfo* info);
  virtual void HorizontalScrollInfo(ScrollInfo* info);
  virtual void DrawFrame(int fill);
  virtual void FocusDefault();
  virtual std::uint16_t ModalMessage(GuiMessage& message);
  virtual int ResizeHit(int x, int y);
  virtual void ScrollChildren(int dx, int dy, int redraw);

  std::uint16_t RunModalKeep(int dispatchPending) { return RunModal(dispatchPending, 0); }
  void QueueRedraw();
  void EnsureVisible(const Rect& rect);
  bool UpdateScrollBars();
  void FillScrollCorner();
  void DrawDragOutline(int erase);
  void ClampDragSize(Rect* rect) const;

  VerticalScrollBar* VerticalBar() const { return vbar_; }
  HorizontalScrollBar* HorizontalBar() const { return hbar_; }
  std::uint8_t DragMode() const { return dragMode_; }
  bool IsModal() const { return modal_ != 0; }

 protected:
  // The dragged rectangle from the drag mode and the two points.
  Rect DraggedRect() const;
  bool UpdateHorizontal(bool* changed);
  bool UpdateVertical(bool* changed);

  VerticalScrollBar* vbar_ = nullptr;
  HorizontalScrollBar* hbar_ = nullptr;
  std::uint32_t modal_ = 0;
  std::uint32_t outlineShown_ = 0;
  std::uint8_t scrollMode_ = 0;
  std::uint8_t dragMode_ = 0;
  std::int16_t dragStartX_ = 0, dragStartY_ = 0;
  std::int16_t dragLastX_ = 0, dragLastY_ = 0;
};

// True when the five values of two scroll states are equal pair by pair.
bool ScrollInfoEquals(const ScrollInfo& a, const ScrollInfo& b);
