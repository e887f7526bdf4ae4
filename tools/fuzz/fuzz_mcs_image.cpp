// libFuzzer target: the memory image file reader. A random 524,312-byte
// file would never get past the size check, so the input patches a sound
// image instead: its first four bytes give the file offset at which the
// rest is laid over the image (an input of exactly the file's size is
// taken whole). A refused file must leave the live store as it was; an
// accepted one must leave a store that passes its check.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "backup/link/image/image_message_box.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/memstore/byte_order/byte_order.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_check.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// A store with items of the kinds the conversion walks, as a file.
std::vector<uint8_t> SoundImage() {
  Require(McsInitArena() == 0);
  const uint8_t real[12] = {0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10};
  McsWriteItem("main", "x", 1, 12, real);
  const uint8_t list[32] = {2, 0, 0, 0, 0, 0, 0, 1, 12, 0, 0, 1, 0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10,
                            0x01, 0x50, 0, 0, 0, 0, 0, 0};
  McsWriteItem("main", "list1", 10, 32, list);
  const uint8_t prog[16] = {0x10, 0, 0, 0, 2, 1, 0, 0, 3, 0, 0, 0, 0x34, 0x12, 0, 0};
  McsWriteItem("main", "f", 72, 16, prog);
  int index = 0;
  McsCreateFolder("work", &index);
  McsWriteItem("work", "prog", 71, 16, prog);
  McsWriteItem("system", "LISTSYS", 78, 4, "abcd");

  std::vector<uint8_t> file(kMcsImageFileSize);
  std::memcpy(file.data(), kMcsImageMagic, sizeof kMcsImageMagic);
  PutBe32(file.data() + 16, 2);
  PutBe32(file.data() + 20, McsArenaAddress());
  McsArena* copy = reinterpret_cast<McsArena*>(file.data() + kMcsImageHeaderSize);
  std::memcpy(copy->bytes, McsArenaBase()->bytes, memstore::kArenaSize);
  Require(McsConvertImage(copy, kMcsToCalculatorOrder) == 0);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> sound = [] {
    link_image::SetMessageBoxHandler([](const std::string&) {});
    return SoundImage();
  }();
  std::vector<uint8_t> file;
  if (size == kMcsImageFileSize) {
    file.assign(data, data + size);
  } else {
    file = sound;
    if (size >= 4) {
      const uint32_t at = (static_cast<uint32_t>(data[0]) << 24 | static_cast<uint32_t>(data[1]) << 16 |
                           static_cast<uint32_t>(data[2]) << 8 | data[3]) %
                          kMcsImageFileSize;
      const size_t n = std::min<size_t>(size - 4, kMcsImageFileSize - at);
      std::memcpy(file.data() + at, data + 4, n);
    }
  }
  McsArena* live = McsArenaBase();
  std::vector<uint8_t> before(live->bytes, live->bytes + memstore::kArenaSize);
  const int result = McsReadImageBytes(file.data(), file.size());
  if (result != 0) {
    Require(result == kMcsImageBad);
    Require(std::memcmp(before.data(), live->bytes, memstore::kArenaSize) == 0);
    return 0;
  }
  int position = 0;
  Require(McsCheckArena(&position) == 0);
  // The accepted store must be usable: walk every folder's items.
  for (int index = 1; index <= memstore::kFolderSlotCount; ++index) {
    McsFolderEntry* folder = nullptr;
    if (McsFolderByIndex(index, &folder) != 0 || folder->IsEmptySlot()) continue;
    char name[9] = {};
    std::memcpy(name, folder->Name(), 8);
    uint8_t* item = nullptr;
    McsFindItem(name, "x", nullptr, nullptr, &item, nullptr);
  }
  return 0;
}
