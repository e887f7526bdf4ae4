// A screen of the kit's own pieces against a reviewed golden PNG: a framed
// window scrolled by its own bar, free-standing bars of both axes, and the
// caret shown in a field.
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "backup/widgets/window.h"
#include "testing/screen_golden.h"

namespace {

using kittest::KitTest;
using kittest::R;

// A framed box that fills its client with a colour.
class Box : public Widget {
 public:
  Box(const Rect& bounds, std::uint8_t colour) : Widget(bounds, 0, 2) { colors[0] = colour; }
  void Draw() override {
    if (!HasStatus(gui_status::kVisible)) return;
    BeginDraw();
    DrawBorder(colors[0]);
    EndDraw();
  }
};

TEST_F(KitTest, BarsAndCaretScreenMatchesItsGolden) {
  auto* window = new Window(R(4, 4, 120, 150), 16);
  window->SetScrollMode(gui_scroll::kVerticalAuto);
  root->Add(window, 1);
  const int top = window->client.top;
  for (int i = 0; i < 6; ++i) {
    window->Add(new Box(R(window->client.left + 4, top + 4 + i * 30, window->client.left + 60, top + 26 + i * 30),
                        static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 128)),
                1);
  }
  window->UpdateScrollBars();
  GuiMessage redraw(GuiMessage::kRedraw, window);
  window->Message(redraw);
  auto* field = new Box(R(8, 160, 100, 175), 0);
  root->Add(field, 1);
  auto* across = new HorizontalScrollBar(R(8, 190, 150, 200), {0, 300, 120, 10, 60}, 7);
  root->Add(across, 1);
  auto* down = new VerticalScrollBar(R(135, 10, 145, 150), {0, 50, 0, 1, 45}, 8);
  root->Add(down, 1);
  // The bar's down arrow: the window's boxes move up by one step.
  GuiMessage click(static_cast<std::uint16_t>(128 + 16 * 1001 + 8), window->VerticalBar());
  window->VerticalBar()->Message(click);
  queue->DispatchPending();
  GuiAddCaretUser();
  Caret* caret = GuiAcquireCaret();
  CaretPlacement block;
  block.height = 12;
  caret->Cursor().enabled = 1;
  caret->Cursor().Place(field, 2, block);
  ASSERT_EQ(caret->Cursor().Show(GuiPoint{40, 161}, 0, -1), 1);

  testsupport::PaletteImage image;
  image.width = CalcScreen::kWidth;
  image.height = CalcScreen::kHeight;
  image.pixels.assign(GuiGetCalcScreen()->Pixels().begin(), GuiGetCalcScreen()->Pixels().end());
  EXPECT_TRUE(testsupport::MatchesGolden(image, ROMWRIGHT_SOURCE_DIR "/backup/widgets/draw/tests/golden/bars_and_caret.png",
                                         "bars_and_caret"));
  GuiDestroyCaret();
}

}  // namespace
