#pragma once
// The image files the PC endpoint works on: a memory image (".mcs") held
// in a memory store of its own, and a storage image (".fls") held in a
// storage store. An image is written back to its file by Save, and only when
// it changed.
//
// Opening: a missing or empty file is replaced by an empty image written to
// the path (a backup file is created empty first). A file with contents that
// cannot be read is refused and left untouched, so a damaged backup is never
// overwritten by an empty one; Open then reports why.
//
// While a memory operation runs, the image's store is the live store of the
// whole library (ImageInUse); the previous one is live again afterwards.
// One thread at a time (the exchange's worker).
#include <memory>
#include <string>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/storage/storage_store.h"

class ComputerImage {
 public:
  explicit ComputerImage(std::string path) : path_(std::move(path)) {}
  virtual ~ComputerImage() = default;
  ComputerImage(const ComputerImage&) = delete;
  ComputerImage& operator=(const ComputerImage&) = delete;

  virtual void MakeCurrent() = 0;
  virtual void Restore() = 0;
  // Writes the image to its path when it changed: true when written or
  // nothing to write, false when the write failed (the file is then as it
  // was before).
  virtual bool Save() = 0;
  virtual StorageStore* GetStore() { return nullptr; }
  // Forgets the changes, so that nothing is written (the file is about to
  // be deleted).
  virtual void Discard() { modified_ = false; }

  const std::string& Path() const { return path_; }
  bool Opened() const { return opened_; }
  const std::string& OpenError() const { return openError_; }
  void MarkModified() { modified_ = true; }
  bool Modified() const { return modified_; }

 protected:
  std::string path_;
  bool modified_ = false;
  bool opened_ = false;
  std::string openError_;
};

class ComputerMemoryImage final : public ComputerImage {
 public:
  // Builds a new store, registers the applications' records in it and loads
  // the file; the previous live store is live again when this returns.
  explicit ComputerMemoryImage(std::string path);
  ~ComputerMemoryImage() override;

  void MakeCurrent() override;
  void Restore() override;
  bool Save() override;

 private:
  McsArena* store_ = nullptr;
  McsArena* savedBase_ = nullptr;
  bool current_ = false;
};

class ComputerStorageImage final : public ComputerImage {
 public:
  explicit ComputerStorageImage(std::string path);
  ~ComputerStorageImage() override;

  void MakeCurrent() override {}
  void Restore() override {}
  bool Save() override;
  StorageStore* GetStore() override { return &store_; }
  void Discard() override {
    modified_ = false;
    store_.SetModified(false);
  }

 private:
  StorageStore store_;
};

// Makes an image current for a scope.
class ImageInUse {
 public:
  explicit ImageInUse(ComputerImage& image) : image_(image) { image_.MakeCurrent(); }
  ~ImageInUse() { image_.Restore(); }
  ImageInUse(const ImageInUse&) = delete;
  ImageInUse& operator=(const ImageInUse&) = delete;
  void MarkModified() { image_.MarkModified(); }

 private:
  ComputerImage& image_;
};

// Clears an item's in-use and used marks (bits 1 and 2) for a scope and puts
// the saved flags back afterwards (when the item still exists).
class ItemFlagsGuard {
 public:
  ItemFlagsGuard(std::string folder, std::string item);
  ~ItemFlagsGuard();
  ItemFlagsGuard(const ItemFlagsGuard&) = delete;
  ItemFlagsGuard& operator=(const ItemFlagsGuard&) = delete;

 private:
  std::string folder_;
  std::string item_;
  bool had_ = false;
  unsigned char saved_ = 0;
};
