// The graph window's icon bar.

#include "backup/apps/graph/window/graph_icon_bar.h"

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "backup/framework/windows/app_tool_bar.h"
#include "backup/widgets/draw/screen.h"

namespace {

// Makes small button pictures by drawing a short name for each command id in a tiny pixel
// alphabet. A picture is drawn the first time its id and size are asked for and then kept in a
// cache for the rest of the run. Filling the bar goes through the same cache, so the buttons point
// to shared bitmaps and own no pixels.
constexpr int kIconWidth = 20;
constexpr int kIconHeight = 12;

// Five rows of three pixels per letter, bit 2 leftmost.
const std::map<char, std::array<std::uint8_t, 5>>& Alphabet() {
  static const std::map<char, std::array<std::uint8_t, 5>> letters = {
      {'3', {6, 1, 2, 1, 6}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
      {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'I', {7, 2, 2, 2, 7}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}},
      {'N', {5, 7, 7, 7, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'R', {6, 5, 6, 5, 5}},
      {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
      {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}};
  return letters;
}

// Several ids may share a name, as 3097, 3109 and 3111 do. An unlisted id gives the empty name,
// which MakeIcon turns into a blank picture.
const char* NameOf(std::uint16_t id) {
  switch (id) {
    case 3102: return "TBL";
    case 3103: return "SUM";
    case 208: return "EDT";
    case 1905: return "VW";
    case 3005: return "TIN";
    case 3007: return "MOD";
    case 3008: return "TRC";
    case 3035: return "BOX";
    case 3012: return "PAN";
    case 3039: return "AUT";
    case 3060: return "RT";
    case 3061: return "MAX";
    case 3062: return "MIN";
    case 1904: return "VAR";
    case 3097: return "GC";
    case 3109: return "GC";
    case 3110: return "GP";
    case 3111: return "GC";
    case 3112: return "GP";
    case 210: return "EDT";
    case 216: return "CAL";
    case 3006: return "TIN";
    case 209: return "EDT";
    case 3101: return "3D";
    case 1029: return "DEL";
    case 3122: return "STO";
    case 3004: return "VW";
    case 3037: return "IN";
    case 3038: return "OUT";
    case 203: return "RUN";
    case 212: return "LST";
    case 3092: return "DRW";
    case 3099: return "FRM";  // the conics editor's Insert form
    case 3100: return "FIT";
    case 3094: return "SET";
    case 3095: return "AUT";
    case 3096: return "MAN";
    default: return "";
  }
}

struct Icon {
  std::vector<std::uint8_t> pixels;
  GuiBitmap bitmap;
};

// The name centred, four pixels a letter.
Icon MakeIcon(const char* name, int width, int height) {
  Icon icon;
  // Rows are padded to whole bytes: a width of 20 takes (20 + 7) / 8 = 3 bytes.
  const int rowBytes = (width + 7) / 8;
  icon.pixels.assign(static_cast<std::size_t>(rowBytes * height), 0);
  const int count = static_cast<int>(std::strlen(name));
  // The gap after the last letter is not counted. "TBL" is 3 * 4 - 1 = 11 pixels wide, so in a 20
  // x 12 picture it starts at column (20 - 11) / 2 = 4 and row (12 - 5) / 2 = 3.
  const int left = (width - (count * 4 - 1)) / 2;
  const int top = (height - 5) / 2;
  for (int i = 0; i < count; ++i) {
    const auto found = Alphabet().find(name[i]);
    // A character without art leaves its four columns empty, as the position follows from i.
    if (found == Alphabet().end()) continue;
    for (int r = 0; r < 5; ++r) {
      for (int b = 0; b < 3; ++b) {
        if ((found->second[static_cast<std::size_t>(r)] & (4 >> b)) == 0) continue;
        const int x = left + i * 4 + b;
        if (x < 0 || x >= width) continue;
        // Bit 7 is the leftmost pixel of a byte. The "B" of "TBL" begins at x = 4 + 4 = 8, which
        // is the top bit of byte 1.
        icon.pixels[static_cast<std::size_t>((top + r) * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
      }
    }
  }
  // The pixel pointer is left unset, because the icon is still to be moved into the cache.
  // GraphIconPicture sets it there.
  icon.bitmap.bitsPerPixel = 1;
  icon.bitmap.width = static_cast<std::uint16_t>(width);
  icon.bitmap.height = static_cast<std::uint16_t>(height);
  return icon;
}

}  // namespace

const GuiBitmap& GraphIconPicture(std::uint16_t id) { return GraphIconPicture(id, kIconWidth, kIconHeight); }

const GuiBitmap& GraphIconPicture(std::uint16_t id, int width, int height) {
  // A std::map keeps its entries in place when others are added, so the references returned and
  // the pointers held by buttons stay valid.
  static std::map<std::array<int, 3>, Icon> icons;
  auto [it, made] = icons.try_emplace(std::array<int, 3>{id, width, height});
  if (made) it->second = MakeIcon(NameOf(id), width, height);
  it->second.bitmap.pixels = it->second.pixels.data();
  return it->second.bitmap;
}

void GraphFillIconBar(AppToolBar* bar) {
  if (bar == nullptr) return;
  bar->SetButtonShape(ToolButtonShape{22, 16, gui_type::kBitmapButton});
  for (int page = 0; page < 2; ++page) {
    for (std::uint16_t id : kGraphIconIds[page]) {
      auto* button = new BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1);
      bar->AddToPage(button, 0, page);
    }
  }
}
