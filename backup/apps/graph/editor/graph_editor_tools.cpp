/*
 * Builds the tool buttons of the Graph & Table editor from pictures written as text.
 * GraphEditorAddTools fetches one shared Art object, in which the text pictures are already packed
 * into 1-bit bitmaps, and gives the buttons and the choice box pointers into it. Art is built on
 * the first call and then kept until the program ends, so the controls can go on using its
 * bitmaps. The order of the kind pictures, the command ids in the choice records and the values of
 * setup flag 31 must stay in step.
 */
#include "backup/apps/graph/editor/graph_editor_tools.h"

#include <array>
#include <cstdint>
#include <new>

#include "backup/framework/controls/choice_box.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kWidth = 19;
constexpr int kHeight = 13;
// Rounded up to whole bytes: (19 + 7) / 8 = 3, so a picture takes 3 * 13 = 39 bytes and the last 5
// bits of each row stay 0.
constexpr int kRowBytes = (kWidth + 7) / 8;

// A picture drawn as text rows ('#' ink), packed into 1-bit rows.
struct Picture {
  std::array<std::uint8_t, kRowBytes * kHeight> bytes{};
  GuiBitmap bitmap;
  // The array reference fixes the number of rows at compile time: a picture with other than 13 row
  // pointers does not compile. The bytes start as zeros, so only ink has to be written.
  explicit Picture(const char* const (&rows)[kHeight]) {
    for (int y = 0; y < kHeight; ++y) {
      // Columns from 19 on are ignored, and a row that ends early leaves the rest of its line
      // blank.
      for (int x = 0; x < kWidth && rows[y][x] != '\0'; ++x) {
        // The leftmost pixel is the highest bit of its byte. Ink at x = 10, y = 2 goes to byte 2 *
        // 3 + 10 / 8 = 7 with the bit 0x80 >> 2 = 0x20.
        if (rows[y][x] == '#') bytes[static_cast<std::size_t>(y * kRowBytes + x / 8)] |= 0x80 >> (x % 8);
      }
    }
    bitmap.bitsPerPixel = 1;
    bitmap.width = kWidth;
    bitmap.height = kHeight;
    // The bitmap points into this same object. A copied Picture would still point at the bytes of
    // its source, so pictures are built in place and passed by reference.
    bitmap.pixels = bytes.data();
  }
};

// The pictures are drawn from the top row down. Shorter motifs are filled up with blank rows,
// because the constructor reads all 13 row pointers.
const char* const kDraw[kHeight] = {
    "         #         ", "         #   #     ", "  #      #   #     ", "  #      #  #      ",
    "   #     # #       ", "   ##    ##        ", "#####################", "     ## ##         ",
    "       ##          ", "         #         ", "         #         ", "         #         ",
    "         #         "};
const char* const kTable[kHeight] = {
    "###################", "#     #     #     #", "###################", "#     #     #     #",
    "#     #     #     #", "###################", "#     #     #     #", "#     #     #     #",
    "###################", "#     #     #     #", "#     #     #     #", "###################",
    "                   "};
const char* const kSummary[kHeight] = {
    "######    #        ", "#  # #    #    #   ", "######    #   #    ", "#  # #    #  #     ",
    "######    # #      ", "#  # #    ##       ", "######    #########", "                   ",
    "                   ", "                   ", "                   ", "                   ",
    "                   "};
const char* const kEraser[kHeight] = {
    "          ######   ", "         #     #   ", "        #     ##   ", "       #     # #   ",
    "      #     #  #   ", "     #     #  #    ", "    #     #  #     ", "   #######  #      ",
    "   #     # #       ", "   #     ##        ", "   #######         ", "                   ",
    "                   "};
const char* const kView[kHeight] = {
    "         #         ", "        ###        ", "       # # #       ", "         #         ",
    "   #     #     #   ", "  #      #      #  ", " ################# ", "  #      #      #  ",
    "   #     #     #   ", "         #         ", "       # # #       ", "        ###        ",
    "         #         "};
const char* const kTableInput[kHeight] = {
    "#############      ", "#   #   #   #      ", "#############      ", "#   #   #   #  ##  ",
    "#   #   #   # #  # ", "#############  ##  ", "#   #   #   #  ##  ", "#   #   #   # #  # ",
    "#############  ##  ", "                   ", "                   ", "                   ",
    "                   "};
const char* const kVariables[kHeight] = {
    "                   ", " ##  ############# ", "#  #               ", "####               ",
    "#  #  ############ ", "#  #               ", "                   ", " ###               ",
    "#     ############ ", "#                  ", " ###               ", "                   ",
    "                   "};
const char* const kStoreAll[kHeight] = {
    "   ###########     ", "  #           #    ", " #  # # # # #  #   ", "#               #  ",
    "#  ###########  #  ", "#  #         #  #  ", "#  #         #  #  ", "#  ###########  #  ",
    "#               #  ", "#               #  ", "#################  ", "                   ",
    "                   "};

// The plot kinds by setup flag 31 (kind - 3123): y=, xt/yt, r=, x=, then
// y>, x>, y<, x<, y>=, x>=, y<=, x<=.
const char* const kKinds[12][kHeight] = {
    {"                   ", "                   ", "  #   #            ", "  #   #    ######  ", "   # #             ",
     "    #      ######  ", "   #               ", "  #                ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "                   ", " #   #  #          ", "  # #  ###  #   #  ", "   #    #    # #   ",
     "  # #   #     #    ", " #   #  ##   #     ", "            #     ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "                   ", "                   ", "  # ##     ######  ", "  ##               ",
     "  #        ######  ", "  #                ", "  #                ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "                   ", "                   ", "  #   #    ######  ", "   # #             ",
     "    #      ######  ", "   # #             ", "  #   #            ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "  #   #   #        ", "  #   #    #       ", "   # #      #      ", "    #        #     ",
     "   #        #      ", "  #        #       ", "          #        ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "           #       ", "  #   #     #      ", "   # #       #     ", "    #         #    ",
     "   # #       #     ", "  #   #     #      ", "           #       ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "  #   #       #    ", "  #   #      #     ", "   # #      #      ", "    #      #       ",
     "   #        #      ", "  #          #     ", "              #    ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "              #    ", "  #   #      #     ", "   # #      #      ", "    #      #       ",
     "   # #      #      ", "  #   #      #     ", "              #    ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "  #   #   #        ", "  #   #    #       ", "   # #      #      ", "    #      #       ",
     "   #      #        ", "  #                ", "          #####    ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "          #        ", "  #   #    #       ", "   # #      #      ", "    #      #       ",
     "   # #    #        ", "  #   #            ", "          #####    ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "  #   #      #     ", "  #   #     #      ", "   # #     #       ", "    #       #      ",
     "   #         #     ", "  #                ", "          #####    ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
    {"                   ", "             #     ", "  #   #     #      ", "   # #     #       ", "    #       #      ",
     "   # #       #     ", "  #   #            ", "          #####    ", "                   ", "                   ",
     "                   ", "                   ", "                   "},
};

// Holds the packed pictures together with the choice records that point at them. Like Picture it
// must not be copied or moved, since the records keep addresses inside this object.
struct Art {
  Picture draw{kDraw}, table{kTable}, summary{kSummary}, eraser{kEraser}, view{kView}, tableInput{kTableInput},
      variables{kVariables}, storeAll{kStoreAll};
  // Entry i must be the picture of command 3123 + i. Swapping two rows of kKinds would show the
  // wrong icon for a kind without changing the command it sends.
  Picture kinds[12] = {Picture(kKinds[0]), Picture(kKinds[1]), Picture(kKinds[2]),  Picture(kKinds[3]),
                       Picture(kKinds[4]), Picture(kKinds[5]), Picture(kKinds[6]),  Picture(kKinds[7]),
                       Picture(kKinds[8]), Picture(kKinds[9]), Picture(kKinds[10]), Picture(kKinds[11])};
  // Twelve kinds and one closing record. The call that creates the choice box passes no count of
  // 12, so a new kind needs a larger array here with the closing record still last.
  ChoiceRecord table_[13] = {};
  Art() {
    // The pictures are complete by now, as members are initialized before the constructor body
    // runs. Entry 4 gets the id 3127, which GraphEditorWindow::Command turns back into 3127 - 3123
    // = 4 for setup flag 31.
    for (int i = 0; i < 12; ++i) table_[i] = ChoiceRecord{&kinds[i].bitmap, static_cast<std::int16_t>(3123 + i)};
    table_[12] = ChoiceRecord{nullptr, 0};
  }
};

const Art& TheArt() {
  // A local static is built once, when the first tool bar asks for it, and later tool bars share
  // the same bitmaps.
  static const Art art;
  return art;
}

// The picture must live as long as the button, which is given only the address of its bitmap.
void AddButton(AppToolBar* bar, const Picture& picture, int id) {
  auto* button = new (std::nothrow)
      BitmapButton(geo::Make(0, 0, 20, 14), &picture.bitmap, static_cast<std::uint16_t>(id), 0x8000, 12, 1);
  // When memory runs out the button is simply left out, and the caller goes on with the next one.
  if (button != nullptr) bar->AddToRow(button, 0);
}

}  // namespace

// The result is null without a bar or when the choice box could not be allocated.
// GraphEditorWindow keeps it as typeSelector_ and tests it for null before each Select.
ChoiceBox* GraphEditorAddTools(AppToolBar* bar, int kindIndex) {
  if (bar == nullptr) return nullptr;
  // The shape is given as a size, 21 x 15. The rectangles used for the controls run from 0 to 20
  // and from 0 to 14, which is the same size with both edges counted, so change them together.
  bar->SetButtonShape(ToolButtonShape{21, 15, gui_type::kBitmapButton});
  const Art& art = TheArt();
  AddButton(bar, art.draw, 3097);
  AddButton(bar, art.table, 3102);
  AddButton(bar, art.summary, 3103);
  Rect r = geo::Make(0, 0, 20, 14);
  auto* type = new (std::nothrow) ChoiceBox(&r, art.table_, 4, 0, choice::kRowByRow, gui_button::kEnabled);
  if (type != nullptr) {
    // The index comes from a stored setup flag and is checked before use: 4 shows y>, while -1 or
    // 12 falls back to entry 0, y=.
    type->Select(kindIndex >= 0 && kindIndex < 12 ? kindIndex : 0);
    bar->AddToRow(type, 0);
  }
  // GraphEditorWindow::Command answers 1029 by sending a clear message to the focused widget if
  // its type code is 80. It deletes no stored function by itself.
  AddButton(bar, art.eraser, 1029);
  // Ids 1905 here and 1904 below lie under 2550, so GraphEditorWindow::Message does not take their
  // clicks for its own Command but passes them on to AppWorkWindow.
  AddButton(bar, art.view, 1905);
  AddButton(bar, art.tableInput, 3005);
  AddButton(bar, art.variables, 1904);
  // Stores the lines of the current sheet without opening a window, whereas 3097, 3102 and 3103
  // store them first and open their window only if StoreAll returns 0.
  AddButton(bar, art.storeAll, 3122);
  return type;
}
