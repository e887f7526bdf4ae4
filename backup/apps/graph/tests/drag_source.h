#pragma once
// A focused widget that offers a dragged text when a window asks for it,
// as a dragging edit line does.
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "backup/widgets/widget.h"

namespace graphtest {

class DragSource : public Widget {
 public:
  explicit DragSource(const char* text) : Widget(kittest::R(0, 0, 10, 10), 77, 0), text_(text) {}
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == app_msg::kAskClip) {
      if (auto* holder = m.Pointer<ClipHolder>()) holder->Hold(new TextClipData(text_));
      return 0;
    }
    return Widget::Message(m);
  }

 private:
  const char* text_;
};

}  // namespace graphtest
