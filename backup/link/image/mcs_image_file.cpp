/*
 * Saves the live arena as an image file and loads such files back. Reading checks the header, then
 * relocates, converts and checks a private copy, and replaces the live arena only when all of that
 * succeeded. Writing converts a copy as well and puts it in place through an atomic file. Both
 * directions need a live arena, and the check swaps the global arena base for a moment, so nothing
 * else may use the arena meanwhile.
 */
#include "backup/link/image/mcs_image_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "backup/link/image/image_message_box.h"
#include "backup/memstore/byte_order/byte_order.h"
#include "backup/memstore/store/mcs_check.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "platform/atomic_file.h"

namespace {

using memstore::kArenaSize;

constexpr uint32_t kHeaderAddressWords = 5;  // top of data ... tracked position

uint32_t LoadBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }

// Checks an arena that is not live by making it live for the check.
int CheckArena(McsArena* arena) {
  McsArena* live = McsArenaBase();
  McsSetArenaBase(arena);
  int position = 0;
  const int status = McsCheckArena(&position);
  // The live base must come back whatever the status, so no return may be put between the two
  // switches.
  McsSetArenaBase(live);
  return status;
}

// Means something only if errno was cleared before the failing call; the fallback keeps a failure
// from being reported as 0.
int LastError(int fallback) { return errno != 0 ? errno : fallback; }

}  // namespace

void McsRelocateArena(McsArena* arena, uint32_t storedAddress) {
  if (arena == nullptr) return;
  // This is the live arena's address even when a copy is passed in, so the copy's addresses become
  // right once its bytes are moved into the live arena.
  const uint32_t live = McsArenaAddress();
  // Unsigned wraparound makes moves downwards work: from 0x5000 to 0x1000 the delta is 0xFFFFC000,
  // and 0x5010 becomes 0x1010.
  const uint32_t delta = live - storedAddress;
  uint8_t* b = arena->bytes;
  for (uint32_t k = 0; k < kHeaderAddressWords; ++k) {
    memstore::StoreLe32(b + 4 * k, memstore::LoadLe32(b + 4 * k) + delta);
  }
  for (int index = 1; index <= memstore::kFolderSlotCount; ++index) {
    // The table runs backwards: index 1 is the last entry and index kFolderSlotCount the first.
    // The address to move is at byte 8 of an entry.
    uint8_t* slot = b + memstore::kFolderTableOffset + (memstore::kFolderSlotCount - index) * memstore::kFolderEntrySize;
    memstore::StoreLe32(slot + 8, memstore::LoadLe32(slot + 8) + delta);
  }
  // These two are set outright to the arena's end, whatever the file held.
  memstore::StoreLe32(b + memstore::kHeaderEndOfFree, live + kArenaSize);
  memstore::StoreLe32(b + memstore::kHeaderTableBottom, live + kArenaSize);
}

void McsRelocateImage(uint32_t storedAddress) { McsRelocateArena(McsArenaBase(), storedAddress); }

int McsReadImageBytes(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size != kMcsImageFileSize) return kMcsImageBad;
  McsArena* live = McsArenaBase();
  if (live == nullptr) return kMcsImageBad;
  if (std::memcmp(bytes, kMcsImageMagic, sizeof kMcsImageMagic) != 0) return kMcsImageBad;
  uint32_t version = memstore::LoadLe32(bytes + 16);
  // Versions 0 and 1 are stored little-endian, later ones big-endian. Version 2, stored as 00 00
  // 00 02, loads as 0x02000000 and is swapped back to 2.
  if (version > 1) version = Swap32(version);
  if (version > kMcsImageVersion) return kMcsImageBad;
  uint32_t address = memstore::LoadLe32(bytes + 20);
  if (version >= 2) address = LoadBe32(bytes + 20);

  std::unique_ptr<McsArena> copy;
  try {
    copy = std::make_unique<McsArena>();
  } catch (const std::bad_alloc&) {
    return kMcsImageBad;
  }
  std::memcpy(copy->bytes, bytes + kMcsImageHeaderSize, kArenaSize);
  // Relocation comes before the conversion and reads the address words as little-endian for every
  // version.
  McsRelocateArena(copy.get(), address);
  if (version >= 2 && McsConvertImage(copy.get(), kMcsToPcOrder) != 0) return kMcsImageBad;
  if (CheckArena(copy.get()) != 0) return kMcsImageBad;
  // The first write to the live arena; each refusal above leaves it as it was.
  std::memcpy(live->bytes, copy->bytes, kArenaSize);
  return 0;
}

int McsReadImageFile(std::FILE* file) {
  if (file == nullptr) return kMcsImageBad;
  if (std::fseek(file, 0, SEEK_END) != 0) return kMcsImageBad;
  const long size = std::ftell(file);
  // A failed ftell gives -1 and is refused here too.
  if (size != static_cast<long>(kMcsImageFileSize)) return kMcsImageBad;
  if (std::fseek(file, 0, SEEK_SET) != 0) return kMcsImageBad;
  std::vector<uint8_t> bytes(kMcsImageFileSize);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return kMcsImageBad;
  return McsReadImageBytes(bytes.data(), bytes.size());
}

int McsOpenImageFile(const char* path) {
  // No path means nothing to do: the result is 0 and the arena stays unchanged.
  if (path == nullptr || *path == '\0') return 0;
  errno = 0;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return LastError(ENOENT);
  const int result = McsReadImageFile(file);
  std::fclose(file);
  return result;
}

int McsWriteImageFile(const char* path) {
  McsArena* live = McsArenaBase();
  if (path == nullptr || *path == '\0' || live == nullptr) return EINVAL;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(kMcsImageFileSize);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  std::memcpy(bytes.data(), kMcsImageMagic, sizeof kMcsImageMagic);
  StoreBe32(bytes.data() + 16, kMcsImageVersion);
  // The reader subtracts this address from its own to find how far to move the stored ones.
  StoreBe32(bytes.data() + 20, McsArenaAddress());
  // The arena is converted in place inside the file buffer, so the live one keeps its byte order.
  McsArena* copy = reinterpret_cast<McsArena*>(bytes.data() + kMcsImageHeaderSize);
  std::memcpy(copy->bytes, live->bytes, kArenaSize);
  // A folder the conversion cannot walk would make a file that no reader
  // accepts: refuse rather than write a backup that cannot be restored.
  if (McsConvertImage(copy, kMcsToCalculatorOrder) != 0) {
    link_image::ShowMessageBox("Bytes not written.");
    return EINVAL;
  }
  platform::AtomicFile file{std::filesystem::path(path)};
  std::error_code ec;
  if (!file.Open(ec)) return ec.value() != 0 ? ec.value() : EIO;
  // Commit runs only after a complete write.
  if (!file.Write(bytes.data(), bytes.size(), ec) || !file.Commit(ec)) {
    link_image::ShowMessageBox("Bytes not written.");
    // An error code of 0 becomes EIO, since 0 would tell the caller that the image was saved.
    return ec.value() != 0 ? ec.value() : EIO;
  }
  return 0;
}
