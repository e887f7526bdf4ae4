#pragma once
// The front end's view: a window on the window layer whose client area
// shows the calculator screen at (50, 56), 160 x 240 pixels at zoom 1.
// Pen input inside that area, typed characters, menu commands, paste and
// drops become widget kit messages; painting asks the kit to redraw. Pen
// and key input is pushed only while the calculator side waits in its
// pump. The window and the view belong to the thread that makes them.
#include <cstdint>
#include <optional>
#include <string>

#include "backup/widgets/gui_message.h"
#include "platform/message.h"

class VQTesselonDocument;

namespace desktop {

// What a drag brings: text, or something else.
struct DropData {
  std::optional<std::string> text;
};

enum class DropEffect : std::intptr_t { kNone = 0, kCopy = 1 };

}  // namespace desktop

class VQTesselonView {
 public:
  static constexpr int kScreenLeft = 50;
  static constexpr int kScreenTop = 56;

  // Opens the view's window; the document (commands go to it; may be
  // null) is not owned.
  explicit VQTesselonView(VQTesselonDocument* document);
  ~VQTesselonView();
  VQTesselonView(const VQTesselonView&) = delete;
  VQTesselonView& operator=(const VQTesselonView&) = delete;

  platform::WindowHandle Window() const { return window_; }

  // The screen area in client coordinates: left <= x < right,
  // top <= y < bottom.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Right() const { return right_; }
  int Bottom() const { return bottom_; }
  int Zoom() const { return zoom_; }
  bool Captured() const { return captured_; }

  // Zoom: the screen keeps its origin and is drawn zoom times larger;
  // factors below 1 are refused.
  bool SetZoom(int zoom);

  // The input handlers, as the window procedure calls them.
  void OnLeftButtonDown(int x, int y);
  void OnLeftButtonUp(int x, int y);
  void OnMouseMove(int x, int y, bool leftDown);
  void OnChar(std::uint16_t character, std::uint32_t keyState);
  void OnDraw();
  desktop::DropEffect OnDragOver(const desktop::DropData& data) const;
  desktop::DropEffect OnDrop(const desktop::DropData& data);

  // Writes what the screen area shows (the GUI root's screen) as a PNG:
  // false with a sentence in error when there is no screen or the file
  // cannot be written.
  bool SaveScreenPng(const std::string& path, std::string* error = nullptr) const;

 private:
  std::intptr_t Procedure(const platform::Message& message);
  bool Inside(int x, int y) const;
  // The calculator point of a client point.
  GuiMessage PointMessage(std::uint16_t type, int x, int y) const;
  void ReleaseAt(int x, int y);

  VQTesselonDocument* document_;
  platform::WindowHandle window_ = platform::kNoWindow;
  int left_ = kScreenLeft;
  int top_ = kScreenTop;
  int right_;
  int bottom_;
  int zoom_ = 1;
  bool captured_ = false;
};
