// The widget kit's drawing on the in-memory calculator screen: a full
// redraw of a window of 50 widgets, a polygon fill of the whole screen and
// 1,000 lines of text measured and drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget.h"
#include "backup/widgets/window.h"

namespace {

// A font record of the codes 0 to 0x7E, six pixels a glyph, nine rows,
// every glyph a box outline: enough ink to make drawing cost what it does.
struct BoxFont {
  std::uint16_t columns[0x7F + 1];
  std::vector<std::uint8_t> strip;
  GuiFont font;
  BoxFont() {
    for (int code = 0; code <= 0x7F; ++code) columns[code] = static_cast<std::uint16_t>(code * 6);
    font.lineHeight = 9;
    font.rowBytes = static_cast<std::uint16_t>((0x7F * 6 + 7) / 8);
    font.firstCode = 0;
    font.lastCode = 0x7E;
    font.columns = columns;
    strip.assign(static_cast<std::size_t>(font.rowBytes) * 9, 0);
    for (int row = 0; row < 9; ++row) {
      for (int x = 0; x < 0x7F * 6; ++x) {
        const int col = x % 6;
        const bool ink = col < 5 && (row == 0 || row == 8 || col == 0 || col == 4);
        if (ink) strip[static_cast<std::size_t>(row) * font.rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    font.strip = strip.data();
  }
};

// The screen with a root widget over it that owns one clip rectangle.
struct Surface {
  CalcScreen screen;
  std::unique_ptr<Widget> root;
  Surface() {
    Rect all;
    all.Set(0, 0, CalcScreen::kWidth - 1, CalcScreen::kHeight - 1);
    root = std::make_unique<Widget>(all, 0, 0);
    root->bounds = root->client = root->clip = all;
    root->status = static_cast<std::uint16_t>(root->status | gui_status::kVisible | gui_status::kTopLevel);
    screen.RebuildClipLists(root.get());
  }
  ~Surface() { root->clipList = nullptr; }
  void Begin() {
    screen.Invalidate(&root->bounds);
    screen.BeginDraw(root.get());
  }
};

void BM_PolygonFillFullScreen(benchmark::State& state) {
  Surface s;
  const PolygonPoint points[] = {{-5, -5}, {170, -5}, {170, 250}, {-5, 250}};
  const ColorSet fill(1, 1, ColorSet::kFilled);
  for (auto _ : state) {
    s.Begin();
    s.screen.Polygon(s.root.get(), points, 4, &fill, 0);
    s.screen.EndDraw();
    benchmark::DoNotOptimize(s.screen.Pixels().data());
  }
}
BENCHMARK(BM_PolygonFillFullScreen);

void BM_ThousandTextLines(benchmark::State& state) {
  Surface s;
  const BoxFont box;
  const ColorSet ink(1, 0, ColorSet::kFilled);
  const char* lines[] = {"Close", "Apply", "The quick brown fox", "x^2+3x-4=0", "Cancel  OK  Help", "0123456789abcdefghijklm"};
  for (auto _ : state) {
    s.Begin();
    int total = 0;
    for (int i = 0; i < 1000; ++i) {
      const char* text = lines[i % 6];
      total += s.screen.TextWidth(text, &box.font, -1);
      s.screen.DrawText(s.root.get(), GuiPoint{static_cast<std::int16_t>(i % 7), static_cast<std::int16_t>((i * 9) % 232)},
                        text, &ink, &box.font, -1);
    }
    s.screen.EndDraw();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandTextLines);

// A framed cell with a line of text, as a list row or a button draws.
class Cell : public Widget {
 public:
  Cell(const Rect& bounds, const char* text) : Widget(bounds, 0, 2), text_(text) {}
  void Draw() override {
    if (!HasStatus(gui_status::kVisible)) return;
    BeginDraw();
    DrawBorder(colors[0]);
    DrawText(client.left + 2, client.top + 1, text_, ColorSet(1, 0, 0), GuiDefaultFont());
    EndDraw();
  }

 private:
  const char* text_;
};

void BM_FullRedrawOfFiftyWidgets(benchmark::State& state) {
  GuiStartRoot(nullptr);
  Rect all;
  all.Set(0, 0, CalcScreen::kWidth - 1, CalcScreen::kHeight - 1);
  auto* window = new Window(all, 1);
  for (int i = 0; i < 50; ++i) {
    Rect cell;
    const int x = (i % 5) * 32, y = (i / 5) * 24;
    cell.Set(x, y, x + 31, y + 23);
    window->Add(new Cell(cell, i % 2 == 0 ? "Close" : "x+1"), 0);
  }
  GuiGetRoot()->Add(window, 1);
  for (auto _ : state) {
    window->InvalidateRect(window->bounds);
    window->Draw();
    benchmark::DoNotOptimize(GuiGetCalcScreen()->Pixels().data());
  }
  GuiStopRoot();
}
BENCHMARK(BM_FullRedrawOfFiftyWidgets);

}  // namespace

BENCHMARK_MAIN();
