// Storing and recalling picture items, with their checks.

#include "backup/apps/graph/window/graph_picture_items.h"

#include <cstring>
#include <vector>

#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/draw/bitmap_record.h"

namespace {

constexpr std::uint32_t kHeaderBytes = kBitmapRecordBytes;
// The most pixel bytes a picture item may hold to be laid on the graph.
constexpr std::uint32_t kMaxPixelBytes = 20480;
constexpr int kPictureRowBytes = kGraphPictureRowBytes;

std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// ORs a checked picture item's rows into the main picture at its top-left
// corner; what lies past the picture's edges (a captured page is taller
// than the graph) is cut off. False when the item is missing or malformed.
bool LayOnto(const char* folder, const char* name, GraphPicture& picture) {
  std::uint32_t size = 0;
  const std::uint8_t* data = GraphItemDataOfType(folder, name, kPictureItemType, kHeaderBytes, &size);
  if (data == nullptr) return false;
  const int bits = data[1];
  const int width = Read16(data + 2);
  const int height = Read16(data + 4);
  if (bits != 1) return false;
  const int rowBytes = (width + 7) / 8;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(height) * static_cast<std::uint32_t>(rowBytes);
  if (pixelBytes > kMaxPixelBytes || size < kHeaderBytes + pixelBytes) return false;
  const int columns = width < kGraphPictureWidth ? width : kGraphPictureWidth;
  const int rows = height < kGraphPictureRows ? height : kGraphPictureRows;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = data + kHeaderBytes + r * rowBytes;
    for (int c = 0; c < columns; ++c) {
      if ((row[c / 8] & (0x80 >> (c % 8))) != 0) picture.Set(picture.main, c, r, true);
    }
  }
  return true;
}

// A 12-byte name element of StupPict, cut at its NUL or its end.
bool NameElement(std::uint32_t index, char out[13]) {
  std::memset(out, 0, 13);
  int kind = 0;
  return McsGetListElement("system", "StupPict", 12, index, &kind, out) == 0;
}

}  // namespace

int GraphStorePicture(const char* folder, const char* name, const GraphPicture& picture) {
  std::vector<std::uint8_t> item(kHeaderBytes + kGraphPictureBytes, 0);
  GuiWriteBitmapRecord(item.data(), kGraphPictureWidth, kGraphPictureRows);
  for (int i = 0; i < kGraphPictureBytes; ++i) {
    std::uint8_t b = static_cast<std::uint8_t>(picture.main[i] | picture.overlay[i]);
    if (i % kPictureRowBytes == kPictureRowBytes - 1) b &= 0xF0;  // columns 156..159 are not part of it
    item[kHeaderBytes + static_cast<std::size_t>(i)] = b;
  }
  const int status = McsWriteItem(folder, name, kPictureItemType, static_cast<std::uint32_t>(item.size()), item.data());
  if (status == 0) return 0;
  if (status == 50 || status == 53) return 47;
  if (status == 52) return 64;
  return 4;
}

int GraphRecallPicture(const char* folder, const char* name, GraphPicture& picture) {
  return LayOnto(folder, name, picture) ? 0 : 32;
}

void GraphDrawBackgroundPicture(GraphPicture& picture) {
  if (SysGetSetupFlag(19) != 1 || SysGetSetupFlag(20) != 1) return;
  char folder[13];
  char name[13];
  if (!NameElement(0, folder) || !NameElement(1, name)) return;
  LayOnto(folder, name, picture);
}
