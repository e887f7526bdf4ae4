/*
 * Loads image files into stores and writes them back when they have changed. A memory image owns
 * an arena and swaps it in as the library's arena base: MakeCurrent remembers the base it replaces
 * and Restore puts it back. A storage image works directly on its own store object and needs no
 * swap. ItemFlagsGuard acts on whichever arena is current, so it has to live inside the scope that
 * made its image current.
 */
#include "backup/link/exchange/computer_image.h"

#include <filesystem>
#include <system_error>

#include "backup/link/image/mcs_image_file.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/storage/storage_image_file.h"
#include "backup/core/link_registry.h"

namespace {

// A file that holds something: its contents are the user's and are never
// replaced by an empty image.
bool HasContents(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && size > 0;
}

}  // namespace

ComputerMemoryImage::ComputerMemoryImage(std::string path) : ComputerImage(std::move(path)) {
  // Taken before McsInitArena, because afterwards McsArenaBase gives the new arena.
  McsArena* previous = McsArenaBase();
  if (McsInitArena() != 0) {
    openError_ = "Not enough memory for a memory image";
    return;
  }
  store_ = McsArenaBase();
  LinkRegisterAll();
  LinkProcessAll();
  const int loaded = McsOpenImageFile(path_.c_str());
  if (loaded == 0) {
    opened_ = true;
  } else if (!HasContents(path_)) {
    // Missing or empty: the image starts empty and its file holds it.
    opened_ = McsWriteImageFile(path_.c_str()) == 0;
    if (!opened_) openError_ = "Couldn't write " + path_;
  } else {
    openError_ = "The memory image file " + path_ + " is damaged";
  }
  McsSetArenaBase(previous);
}

ComputerMemoryImage::~ComputerMemoryImage() {
  if (store_ == nullptr) return;
  MakeCurrent();
  Save();
  // The old base must be back before the arena is freed, or the library would be left pointing at
  // freed memory.
  Restore();
  McsFreeArena(store_);
}

void ComputerMemoryImage::MakeCurrent() {
  if (store_ == nullptr) return;
  // A repeated call must not save the base again: it would save store_ itself and lose the way
  // back. Calls are not counted, so the first Restore ends them all.
  if (!current_) {
    savedBase_ = McsArenaBase();
    current_ = true;
  }
  McsSetArenaBase(store_);
}

void ComputerMemoryImage::Restore() {
  if (!current_) return;
  McsSetArenaBase(savedBase_);
  savedBase_ = nullptr;
  current_ = false;
}

bool ComputerMemoryImage::Save() {
  if (!modified_ || !opened_) return true;
  const bool wasCurrent = current_;
  MakeCurrent();
  const bool written = McsWriteImageFile(path_.c_str()) == 0;
  // Inside an ImageInUse scope the image stays current for the operation still running.
  if (!wasCurrent) Restore();
  if (written) modified_ = false;
  return written;
}

ComputerStorageImage::ComputerStorageImage(std::string path) : ComputerImage(std::move(path)) {
  std::string error;
  if (StoreLoad(store_, path_, &error) == 1) {
    opened_ = true;
  } else if (!HasContents(path_)) {
    store_.Clear();
    opened_ = StorageFileFormatWrite(store_, path_, &error) == 1;
    if (!opened_) openError_ = "Couldn't write " + path_ + ": " + error;
  } else {
    openError_ = "The storage image file " + path_ + " is damaged: " + error;
  }
}

ComputerStorageImage::~ComputerStorageImage() { Save(); }

bool ComputerStorageImage::Save() {
  // Changes can be noted in the image or in the store itself, and either one is enough to write.
  if (!opened_ || !(modified_ || store_.Modified())) return true;
  if (StorageFileFormatWrite(store_, path_) != 1) return false;
  modified_ = false;
  return true;
}

ItemFlagsGuard::ItemFlagsGuard(std::string folder, std::string item)
    : folder_(std::move(folder)), item_(std::move(item)) {
  uint8_t flags = 0;
  if (McsGetItemFlags(folder_.c_str(), item_.c_str(), &flags) == 0) {
    had_ = true;
    saved_ = flags;
    // 0xF9 keeps every bit except 1 and 2: flags 0x07 become 0x01.
    McsSetItemFlags(folder_.c_str(), item_.c_str(), flags & 0xF9);
  }
}

ItemFlagsGuard::~ItemFlagsGuard() {
  if (had_) McsSetItemFlags(folder_.c_str(), item_.c_str(), saved_);
}
