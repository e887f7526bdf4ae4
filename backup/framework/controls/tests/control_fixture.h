#pragma once
// Shared support of the controls' tests: a running root with a visible
// owner window that records what reaches it, the signals posted so far,
// and screen areas as rows of '#' (index 1) and '.'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/widgets/tests/kit_fixture.h"
#include "backup/widgets/text_mixin.h"

namespace controltest {

using kittest::R;

class ControlTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    owner = new kittest::WindowRecorder(R(0, 0, 159, 239), 0);
    root->Add(owner, 1);
  }
  // Posted signals from a sender id, as their numbers n (type 128 + 16 id + n).
  std::vector<int> Signals(std::uint16_t fromId) {
    std::vector<int> out;
    for (const GuiMessage& m : Drain()) {
      if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalId(m.type) == fromId) {
        out.push_back(GuiMessage::SignalNumber(m.type));
      }
    }
    return out;
  }
  void Pointer(std::uint16_t type, int x, int y) { Send(At(type, x, y)); }
  void Tap(int x, int y) {
    Pointer(GuiMessage::kPenDown, x, y);
    Pointer(GuiMessage::kPenUp, x, y);
  }
  std::uint16_t KeyTo(Widget* w, std::uint16_t code) {
    GuiMessage k = GuiMessage::Key(code, 0);
    k.target = w;
    return w->Message(k);
  }
  CalcScreen& Pixels() { return *static_cast<CalcScreen*>(GuiGetScreen()); }
  std::vector<std::string> Picture(const Rect& area) {
    std::vector<std::string> rows;
    for (int y = area.top; y <= area.bottom; ++y) {
      std::string row;
      for (int x = area.left; x <= area.right; ++x) row += Pixels().At(x, y) == 1 ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  // Every character a solid 3 x 7 block, so that texts show as ink.
  static void UseBlockGlyphs() {
    GuiSetGlyphSource([](std::uint16_t, bool, GuiGlyph* glyph) {
      static const std::uint8_t ink[3 * 7] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
      glyph->width = 3;
      glyph->height = 7;
      glyph->ink = ink;
      return true;
    });
  }
  void TearDown() override {
    GuiSetGlyphSource(nullptr);
    KitTest::TearDown();
  }

  kittest::WindowRecorder* owner = nullptr;
};

}  // namespace controltest
