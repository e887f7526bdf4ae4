// The view chooser's pictures and its box.

#include "backup/apps/graph/sequence/seq_view_choices.h"

#include <new>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/controls/picture_art.h"
#include "backup/framework/windows/app_tool_bar.h"

namespace {

// A column of terms beside n; then the extra column's sign: a step for the
// differences, a fraction bar for the quotients, both, and a plus for the
// sums of neighbours.
const PictureArt& SeqViewPicture(int mode) {
  // The pictures are function statics: the first call builds all five, whatever the mode, and they
  // last until the program ends. SeqViewChoices depends on this, since it keeps pointers to their
  // bitmaps.
  static const PictureArt terms = PictureArt::OneBit({
      "................", ".#.#..####......", ".#.#..#..#......", ".#.#..####......", ".#.#..#..#......",
      ".#.#..####......", ".#.#..#..#......", ".#.#..####......", "................", "................"});
  static const PictureArt differences = PictureArt::OneBit({
      "................", ".#.#..####......", ".#.#..#..#...#..", ".#.#..####..#.#.", ".#.#..#..#.#...#",
      ".#.#..####.#####", ".#.#..#..#......", ".#.#..####......", "................", "................"});
  static const PictureArt quotients = PictureArt::OneBit({
      "................", ".#.#..####......", ".#.#..#..#...#..", ".#.#..####......", ".#.#..#..#.#####",
      ".#.#..####......", ".#.#..#..#...#..", ".#.#..####......", "................", "................"});
  static const PictureArt both = PictureArt::OneBit({
      "................", ".#.#.####.......", ".#.#.#..#..#..#.", ".#.#.####.#.#...", ".#.#.#..#####.##",
      ".#.#.####.......", ".#.#.#..#.....#.", ".#.#.####.......", "................", "................"});
  static const PictureArt sums = PictureArt::OneBit({
      "................", ".#.#..####......", ".#.#..#..#...#..", ".#.#..####...#..", ".#.#..#..#.#####",
      ".#.#..####...#..", ".#.#..#..#...#..", ".#.#..####......", "................", "................"});
  switch (mode) {
    case 1: return differences;
    case 2: return quotients;
    case 3: return both;
    case 4: return sums;
    default: return terms;
  }
}

}  // namespace

const ChoiceRecord* SeqViewChoices() {
  // An entry's position is its view mode and its command is 3104 plus that position, so
  // Select(mode) and the id - 3104 of a click agree. Reordering the entries would break both. The
  // null terminator is not part of the count kSeqViewModes.
  static const ChoiceRecord table[kSeqViewModes + 1] = {
      {&SeqViewPicture(0).Bitmap(), kSeqFirstViewCommand},     {&SeqViewPicture(1).Bitmap(), kSeqFirstViewCommand + 1},
      {&SeqViewPicture(2).Bitmap(), kSeqFirstViewCommand + 2}, {&SeqViewPicture(3).Bitmap(), kSeqFirstViewCommand + 3},
      {&SeqViewPicture(4).Bitmap(), kSeqFirstViewCommand + 4}, {nullptr, 0}};
  return table;
}

ChoiceBox* SeqAddViewChooser(AppToolBar* bar) {
  if (bar == nullptr) return nullptr;
  // The corners are inclusive: 0 to 21 and 0 to 15 give the 22 x 16 pixels.
  Rect r{0, 0, 21, 15};
  auto* chooser = new (std::nothrow) ChoiceBox(&r, SeqViewChoices(), kSeqViewModes, 0, choice::kRowByRow, 0x8000);
  if (chooser == nullptr) return nullptr;
  SeqShowViewMode(chooser);
  bar->AddToPage(chooser, 0, 0);
  return chooser;
}

void SeqShowViewMode(ChoiceBox* chooser) {
  if (chooser == nullptr) return;
  const int mode = SeqGetViewMode();
  // The range test keeps Select within the five entries. A stored mode of 7 shows entry 0, but the
  // setting keeps its 7; this function writes nothing back.
  chooser->Select(mode >= 0 && mode < kSeqViewModes ? mode : 0);
}
