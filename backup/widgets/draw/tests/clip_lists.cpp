// Clip lists of overlapping top-level widgets.
#include "backup/widgets/draw/tests/draw_fixture.h"

namespace {

using drawtest::DrawTest;
using drawtest::SetRect;

TEST_F(DrawTest, AWindowAloneHasItsBoundsAsItsOneRectangle) {
  Widget* a = Window(SetRect(10, 20, 30, 40));
  Rebuild();
  EXPECT_EQ(ClipRects(a), std::vector<Rect>{SetRect(10, 20, 30, 40)});
}

TEST_F(DrawTest, AWindowBehindAnotherKeepsTheBandAboveAndThePieceLeft) {
  Widget* b = Window(SetRect(50, 50, 149, 149));  // front
  Widget* a = Window(SetRect(0, 0, 99, 99));
  Rebuild();
  // Newest first: the piece to the left was filed after the band above.
  EXPECT_EQ(ClipRects(a), (std::vector<Rect>{SetRect(0, 50, 49, 99), SetRect(0, 0, 99, 49)}));
  EXPECT_EQ(ClipRects(b), std::vector<Rect>{SetRect(50, 50, 149, 149)});
  // The root keeps the screen less both windows, in pieces that do not
  // overlap each other or the windows.
  int area = 0;
  const auto rootRects = ClipRects(root_);
  for (std::size_t i = 0; i < rootRects.size(); ++i) {
    const Rect& r = rootRects[i];
    area += r.Width() * r.Height();
    EXPECT_FALSE(r.Overlaps(a->bounds)) << r;
    EXPECT_FALSE(r.Overlaps(b->bounds)) << r;
    for (std::size_t j = i + 1; j < rootRects.size(); ++j) EXPECT_FALSE(r.Overlaps(rootRects[j])) << r;
  }
  EXPECT_EQ(area, 160 * 240 - (100 * 100 + 100 * 100 - 50 * 50));

  // Filling each window wholly paints only what each one shows.
  const ColorSet one(1, 1, ColorSet::kFilled), two(2, 2, ColorSet::kFilled);
  Pass([&] {
    screen_.Rectangle(a, &a->bounds, &one, 0, 0);
    screen_.Rectangle(b, &b->bounds, &two, 0, 0);
  });
  EXPECT_EQ(screen_.At(0, 0), 1);
  EXPECT_EQ(screen_.At(99, 49), 1);
  EXPECT_EQ(screen_.At(49, 99), 1);
  EXPECT_EQ(screen_.At(50, 50), 2);
  EXPECT_EQ(screen_.At(99, 99), 2);
  EXPECT_EQ(screen_.At(149, 149), 2);
  EXPECT_EQ(screen_.At(150, 150), 0);
}

TEST_F(DrawTest, AWindowWhollyCoveredHasNoListAndDrawsNothing) {
  Window(SetRect(0, 0, 100, 100));
  Widget* hidden = Window(SetRect(10, 10, 20, 20));
  Rebuild();
  EXPECT_TRUE(ClipRects(hidden).empty());
  const ColorSet one(1, 1, ColorSet::kFilled);
  Pass([&] { screen_.Rectangle(hidden, &hidden->bounds, &one, 0, 0); });
  EXPECT_EQ(drawtest::CountInk(screen_), 0);
}

TEST_F(DrawTest, ATopLevelChildTakesItsPartOutOfItsParent) {
  Widget* parent = Window(SetRect(0, 0, 59, 59));
  Widget* child = Make(SetRect(10, 10, 19, 19), parent, true);
  Rebuild();
  EXPECT_EQ(ClipRects(child), std::vector<Rect>{SetRect(10, 10, 19, 19)});
  int area = 0;
  for (const Rect& r : ClipRects(parent)) {
    EXPECT_FALSE(r.Overlaps(child->bounds)) << r;
    area += r.Width() * r.Height();
  }
  EXPECT_EQ(area, 60 * 60 - 10 * 10);
  // A control of the parent draws through the parent's list: not over the
  // child window.
  Widget* control = Control(SetRect(0, 0, 59, 59), parent);
  const ColorSet one(1, 1, ColorSet::kFilled);
  Pass([&] { screen_.Rectangle(control, &control->bounds, &one, 0, 0); });
  EXPECT_EQ(drawtest::CountInk(screen_), 60 * 60 - 100);
  EXPECT_EQ(screen_.At(15, 15), 0);
}

TEST_F(DrawTest, ReleasedNodesAreReusedAndTheCountNeverFalls) {
  for (int i = 0; i < 12; ++i) Window(SetRect(i * 10, i * 10, i * 10 + 15, i * 10 + 15));
  Rebuild();
  const std::uint16_t allocated = screen_.NodesAllocated();
  EXPECT_GT(allocated, 32);  // more than one block was needed
  for (int i = 0; i < 5; ++i) Rebuild();
  EXPECT_EQ(screen_.NodesAllocated(), allocated);
  screen_.ReleaseClipLists(root_);
  EXPECT_EQ(root_->ClipList(), nullptr);
  for (Widget* w = root_->FirstChild(); w != nullptr; w = w->NextSibling()) EXPECT_EQ(w->ClipList(), nullptr);
  EXPECT_EQ(screen_.NodesAllocated(), allocated);
}

}  // namespace
