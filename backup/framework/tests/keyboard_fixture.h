#pragma once
// Test support of the soft keyboard: a running root with a focused widget
// that records what the keys type into it (characters, delivered texts and
// the signals addressed to it), and taps by point.
#include <string>
#include <vector>

#include "backup/framework/keyboard/key_tables.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace kbtest {

// The input target: takes the focus and records what reaches it.
class TypeSink : public Widget {
 public:
  TypeSink() : Widget(kittest::R(0, 0, 20, 10), 77, 0) { status |= gui_status::kSelectable; }
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == GuiMessage::kKey) {
      typed += key_tables::CharText(m.code);
      ++keys;
      return 0;
    }
    if (m.type == GuiMessage::kPaste) {
      const char* text = GuiGetRoot() != nullptr ? GuiGetRoot()->ClipboardText() : nullptr;
      typed += text != nullptr ? text : "";
      ++pastes;
      return 0;
    }
    if (m.type >= GuiMessage::kSignalBase) signals.push_back(m.type);
    return Widget::Message(m);
  }
  std::string typed;
  int keys = 0;
  int pastes = 0;
  std::vector<std::uint16_t> signals;
};

class KeyboardTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    sink = new TypeSink;
    root->Add(sink, 0);
    root->SetFocus(sink);
  }
  // Press and release at a point through the root's routing, then run
  // what the keys queued.
  void Tap(int x, int y) {
    Send(At(GuiMessage::kPenDown, x, y));
    Send(At(GuiMessage::kPenUp, x, y));
    Settle();
  }
  // Taps the centre of a widget.
  void TapWidget(const Widget* w) {
    Tap((w->bounds.left + w->bounds.right) / 2, (w->bounds.top + w->bounds.bottom) / 2);
  }
  TypeSink* sink = nullptr;
};

}  // namespace kbtest
