#pragma once
// The application main window (widget type 200) as far as others need it
// yet: it owns the clip data of the last copy and keeps the GUI clipboard
// text in step with it. One thread.
#include <memory>
#include <string>

#include "backup/widgets/window.h"

// What a copy in an application leaves behind: here only its text
// (calculator text).
class ClipData {
 public:
  explicit ClipData(std::string text) : text_(std::move(text)) {}
  virtual ~ClipData() = default;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class AppMainWindow : public Window {
 public:
  static constexpr std::uint16_t kTypeCode = 200;

  AppMainWindow() : Window(0) { SetTypeCode(kTypeCode); }

  // Deletes the previous clip data and takes the new one. Null clears the
  // GUI clipboard text; an object puts its text there
  // (GuiRoot::SetClipboardText). Without a GUI root only the clip data
  // changes.
  void SetClipData(ClipData* clip);
  const ClipData* Clip() const { return clip_.get(); }

 private:
  std::unique_ptr<ClipData> clip_;
};

// The front-most top-level window of the GUI root whose type code is 200; null
// when there is none or no root.
AppMainWindow* AppFindMainWindow();
