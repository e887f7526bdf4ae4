// Scroll bars: clamping, thumb layout, arrows, paging, dragging and their
// pixels.
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/draw/tests/draw_fixture.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "backup/widgets/window.h"

namespace {

using kittest::KitTest;
using kittest::R;
using kittest::Recorder;

constexpr std::uint16_t kBarId = 5;
constexpr std::uint16_t kBarSignal = 128 + 16 * kBarId + 8;

TEST(ScrollInfo, ClampingKeepsAPageInsideTheRange) {
  struct Row {
    ScrollInfo info;
    std::int16_t expected;
  };
  const Row rows[] = {{{0, 100, 95, 1, 10}, 90}, {{0, 100, -3, 1, 10}, 0}, {{0, 100, 50, 1, 10}, 50},
                      {{0, 100, 7, 1, 100}, 0},  {{0, 100, 7, 1, 150}, 0}, {{20, 30, 29, 1, 5}, 25}};
  for (const Row& row : rows) {
    ScrollInfo info = row.info;
    ClampScrollPosition(&info);
    EXPECT_EQ(info.position, row.expected) << row.info.position << " of " << row.info.minimum << ".."
                                            << row.info.maximum << " visible " << row.info.visible;
  }
}

class ScrollBarTest : public KitTest {
 protected:
  // A parent that records what the bar tells it, and a free-standing bar
  // of a 50-row track in it.
  void SetUp() override {
    KitTest::SetUp();
    parent = new Recorder(R(0, 0, 80, 100), 0, 0);
    root->Add(parent, 1);
    // The root's clip list, as adding a window to it would build it.
    GuiGetScreen()->RebuildClipLists(root);
  }
  VerticalScrollBar* Bar(const ScrollInfo& info, std::uint16_t id = kBarId) {
    auto* bar = new VerticalScrollBar(R(10, 10, 20, 81), info, id);
    parent->Add(bar, 1);
    Settle();
    return bar;
  }
  int Reports() const { return parent->Count(kBarSignal); }
  GuiMessage LastReport() const {
    for (auto it = parent->log.rbegin(); it != parent->log.rend(); ++it) {
      if (it->type == kBarSignal) return *it;
    }
    return GuiMessage();
  }
  static void Click(ScrollBar* bar, std::uint16_t arrowId) {
    GuiMessage m(static_cast<std::uint16_t>(128 + 16 * arrowId + 8), bar);
    m.code = arrowId;
    bar->Message(m);
  }
  static void Press(Widget* w, int x, int y) {
    GuiMessage m = At(GuiMessage::kPenDown, x, y);
    m.target = w;
    w->Message(m);
  }
  CalcScreen& Pixels() { return *GuiGetCalcScreen(); }

  Recorder* parent = nullptr;
};

TEST_F(ScrollBarTest, TheThumbFillsAnAllVisibleTrackAndKeepsItsMinimumSize) {
  VerticalScrollBar* all = Bar({0, 100, 0, 1, 100});
  EXPECT_EQ(all->client, R(10, 21, 20, 70));
  EXPECT_EQ(all->Thumb()->bounds, R(10, 21, 20, 70));
  Press(all->Thumb(), 15, 30);
  GuiMessage move = At(GuiMessage::kPenMove, 15, 50);
  all->Thumb()->Message(move);
  EXPECT_EQ(all->Thumb()->bounds, R(10, 21, 20, 70));  // cannot move
  GuiMessage release = At(GuiMessage::kPenUp, 15, 50);
  all->Thumb()->Message(release);

  VerticalScrollBar* tiny = Bar({0, 1000, 0, 1, 1});
  EXPECT_EQ(tiny->Thumb()->bounds.Height(), 12);  // 11, spanning 12 rows
  tiny->SetInfo({0, 1000, 999, 1, 1});
  EXPECT_EQ(tiny->Thumb()->bounds.bottom, 70);
}

TEST_F(ScrollBarTest, ArrowsStepAndReportOnlyWhenThePositionChanges) {
  VerticalScrollBar* bar = Bar({0, 100, 0, 10, 20});
  const auto before = Pixels().Pixels();
  Click(bar, 1000);  // up at the minimum
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(bar->Info().position, 0);
  EXPECT_EQ(Pixels().Pixels(), before);  // not redrawn
  Click(bar, 1001);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(LastReport().code, 0);
  EXPECT_EQ(LastReport().I32(0), 10);
  EXPECT_EQ(LastReport().source, bar);
  EXPECT_NE(Pixels().Pixels(), before);  // the thumb moved down
}

TEST_F(ScrollBarTest, PressesBesideTheThumbPageAndAlwaysReport) {
  VerticalScrollBar* bar = Bar({0, 100, 0, 1, 20});
  Press(bar, 15, 68);  // below the thumb (rows 21 to 32)
  EXPECT_EQ(bar->Info().position, 20);
  EXPECT_EQ(Reports(), 1);
  bar->SetInfo({0, 100, 75, 1, 20});
  Press(bar, 15, 69);  // below: paged past the end and clamped
  EXPECT_EQ(bar->Info().position, 80);
  EXPECT_EQ(Reports(), 2);
  EXPECT_EQ(LastReport().code, 75);
  EXPECT_EQ(LastReport().I32(0), 80);
  bar->SetInfo({0, 100, 0, 1, 20});
  Press(bar, 15, 20);  // above the thumb at the start: unchanged, reported
  EXPECT_EQ(bar->Info().position, 0);
  EXPECT_EQ(Reports(), 3);
  bar->SetInfo({0, 100, 40, 1, 20});
  Press(bar, 15, 25);  // above
  EXPECT_EQ(bar->Info().position, 20);
}

TEST_F(ScrollBarTest, ABarWithoutAnIdTellsNoOne) {
  VerticalScrollBar* bar = Bar({0, 100, 0, 10, 20}, 0);
  Click(bar, 1001);
  EXPECT_EQ(bar->Info().position, 10);
  for (const GuiMessage& m : parent->log) EXPECT_LT(m.type, 128) << m.type;
}

TEST_F(ScrollBarTest, DraggingWithoutLiveScrollingReportsOnRelease) {
  VerticalScrollBar* bar = Bar({0, 100, 0, 1, 20});
  ScrollThumb* thumb = bar->Thumb();
  const Rect start = thumb->bounds;
  Press(thumb, 15, start.top + 2);
  GuiMessage move = At(GuiMessage::kPenMove, 15, start.top + 12);
  thumb->Message(move);
  EXPECT_EQ(thumb->bounds.top, start.top + 10);
  EXPECT_EQ(Reports(), 0);
  GuiMessage release = At(GuiMessage::kPenUp, 15, start.top + 12);
  thumb->Message(release);
  EXPECT_EQ(Reports(), 1);
  // The thumb's top 10 rows down the 38 free rows of an 80-unit range.
  EXPECT_EQ(bar->Info().position, 80 * 10 / 38);
  // With live scrolling the moves report at once.
  parent->status = static_cast<std::uint16_t>(parent->status | gui_status::kScrollFlag);
  Press(thumb, 15, thumb->bounds.top + 1);
  GuiMessage again = At(GuiMessage::kPenMove, 15, thumb->bounds.top + 11);
  thumb->Message(again);
  EXPECT_EQ(Reports(), 2);
  GuiMessage up = At(GuiMessage::kPenUp, 15, 0);
  thumb->Message(up);
}

TEST_F(ScrollBarTest, OnlyTheHorizontalBarReportsADragThatClampingUndid) {
  auto* across = new HorizontalScrollBar(R(10, 100, 81, 110), {0, 100, 80, 1, 20}, kBarId);
  parent->Add(across, 1);
  VerticalScrollBar* down = Bar({0, 100, 80, 1, 20});
  EXPECT_EQ(across->client, R(21, 100, 70, 110));
  EXPECT_EQ(across->Thumb()->bounds, R(59, 100, 70, 110));
  // The thumb reports a place past the end: 80 x 49 / 38 = 103, clamped
  // back to 80.
  GuiMessage dragged(GuiMessage::kHScroll, across);
  dragged.source = across->Thumb();
  dragged.code = 12;
  dragged.SetU32(0, 70);
  across->Message(dragged);
  EXPECT_EQ(across->Info().position, 80);
  EXPECT_EQ(Reports(), 1);
  GuiMessage draggedDown(GuiMessage::kVScroll, down);
  draggedDown.source = down->Thumb();
  draggedDown.code = 12;
  draggedDown.SetU32(0, 70);
  down->Message(draggedDown);
  EXPECT_EQ(down->Info().position, 80);
  EXPECT_EQ(Reports(), 1);
  // The horizontal arrows step along x.
  Click(across, 1000);
  EXPECT_EQ(across->Info().position, 79);
  EXPECT_EQ(Reports(), 2);
}

TEST_F(ScrollBarTest, AWindowsOwnBarSitsBesideItsClientAndScrollsIt) {
  auto* window = new Window(R(0, 0, 99, 99), 2);  // thin border: client 1..98
  window->SetScrollMode(gui_scroll::kVerticalAuto);
  root->Add(window, 1);
  auto* tall = new Widget(R(5, 5, 50, 200), 0, 0);
  window->Add(tall, 1);
  window->UpdateScrollBars();
  VerticalScrollBar* bar = window->VerticalBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->HasStatus(gui_status::kDecoration));
  // The client lost 10 columns; the bar takes them, one pixel out over the
  // border above, below and to the right.
  EXPECT_EQ(window->client, R(1, 1, 88, 98));
  EXPECT_EQ(bar->bounds, R(89, 0, 99, 99));
  EXPECT_EQ(bar->Info().visible, 98);
  EXPECT_EQ(bar->Info().step, 9);
  // The down arrow scrolls the window's children up by one step.
  Click(bar, 1001);
  EXPECT_EQ(bar->Info().position - bar->Info().minimum, 9);
  EXPECT_EQ(tall->bounds.top, 5 - 9);
}

TEST_F(ScrollBarTest, ADraggedThumbRepaintsTheTrackItUncovers) {
  VerticalScrollBar* bar = Bar({0, 100, 0, 1, 20});
  ScrollThumb* thumb = bar->Thumb();
  const std::string trackRows = drawtest::Picture(Pixels(), R(10, 51, 20, 60));  // pattern only
  Press(thumb, 15, 25);
  GuiMessage move = At(GuiMessage::kPenMove, 15, 35);
  thumb->Message(move);
  ASSERT_EQ(thumb->bounds, R(10, 31, 20, 42));
  // Rows 21 to 30 show the track again, as rows 51 to 60 always did (the
  // pattern repeats every 2 rows).
  EXPECT_EQ(drawtest::Picture(Pixels(), R(10, 21, 20, 30)), trackRows);
  // The thumb's frame two columns in, at its new place.
  EXPECT_EQ(drawtest::Picture(Pixels(), R(10, 31, 20, 32)), "#.#######.#\n#.#.....#.#\n");
  GuiMessage release = At(GuiMessage::kPenUp, 15, 35);
  thumb->Message(release);
}

TEST_F(ScrollBarTest, AWindowsOwnHorizontalBarSitsBelowItsClient) {
  auto* window = new Window(R(0, 0, 99, 99), 2);
  window->SetScrollMode(gui_scroll::kHorizontalAuto);
  root->Add(window, 1);
  window->Add(new Widget(R(5, 5, 300, 50), 0, 0), 1);
  window->UpdateScrollBars();
  HorizontalScrollBar* bar = window->HorizontalBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(window->client, R(1, 1, 98, 88));
  EXPECT_EQ(bar->bounds, R(0, 89, 99, 99));
  EXPECT_EQ(bar->client, R(11, 89, 88, 99));
}

TEST_F(ScrollBarTest, ABarLooksLikeItsPicture) {
  // The track between the arrows (rows 21 to 70): the edge lines, the track
  // pattern inside them, and a thumb over half the track (rows 21 to 46)
  // drawn two columns in from the edges.
  Bar({0, 100, 0, 1, 50});
  EXPECT_EQ(drawtest::Picture(Pixels(), R(10, 21, 20, 70)), drawtest::Art(R"(
#.#######.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#.....#.#
#.#######.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
#..#.#.#..#
#.#.#.#.#.#
)"));
}

}  // namespace
