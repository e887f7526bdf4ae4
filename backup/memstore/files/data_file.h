#pragma once
// DataFile: the interface over one named object that calculator code keeps
// structured data in, either a memory-store item (McsItemFile) or a file
// of the storage store (StorageFile). The base class keeps the names and
// the error state and does nothing else.
//
// Error state: a code (a memory-store status, a negative storage-store
// code, or -1 with an explicit text) and an error bit. Errors are sticky:
// once the bit is set, reads and writes do nothing until a name is set
// again. Setting a name or folder closes an open file first.
//
// One thread at a time (the thread that owns the memory store).

#include <cstdint>

#include "backup/memstore/text/calc_string.h"

class DataFile {
 public:
  DataFile() = default;
  virtual ~DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  virtual void CopyName(CalcString& out) const { out = name_; }
  virtual void CopyFolder(CalcString& out) const { out = folder_; }
  virtual const char* Name() const { return name_.Text(); }
  virtual const char* Folder() { return folder_.Text(); }
  // Take the text and clear the error.
  virtual void SetName(const char* text);
  virtual void SetFolder(const char* text);
  // Open for reading (write 0) or writing (write 1) with a size in bytes;
  // the base does nothing. Returns Good().
  virtual int Open(int write, uint32_t size);
  virtual void Close() { flags_ &= ~kOpenBit; }
  virtual void Refresh() {}
  virtual int Exists() { return 0; }
  virtual uint32_t Size() { return 0; }
  // Both return Good() afterwards (the base: 0).
  virtual int Read(void* buffer, uint32_t count);
  virtual int Write(const void* bytes, uint32_t count);
  // Close when open and take the new names: 0 (or -1 with the error set).
  virtual int Rename(const char* name, const char* folder);
  int MoveTo(const char* folder) { return Rename(Name(), folder); }
  virtual int Delete() { return 0; }
  // 0 for a usable name, else a code.
  virtual int CheckName(const char* text);
  virtual int CheckFolder(const char* text);
  // The text of the error, "" without the error bit.
  virtual void ErrorText(CalcString& out);

  void SetNames(const char* name, const char* folder);
  // A non-zero code sets the error bit, 0 clears it.
  void SetError(int code);
  // Code -1, the text, and the error bit.
  void SetErrorText(const char* text);
  int ErrorCode() const { return errorCode_; }
  int IsOpen() const { return (flags_ & kOpenBit) != 0 ? 1 : 0; }
  int Failed() const { return (flags_ & kErrorBit) != 0 ? 1 : 0; }
  int Good() const { return IsOpen() && !Failed() ? 1 : 0; }
  // CheckName of the name, or when that is 0 CheckFolder of the folder.
  int CheckNames();
  // The error text in a box titled "ERROR!" (long-text layout).
  void ShowError();

 protected:
  static constexpr int kOpenBit = 1;
  static constexpr int kErrorBit = 2;
  void SetOpen(bool open) { flags_ = open ? (flags_ | kOpenBit) : (flags_ & ~kOpenBit); }
  const CalcString& ExplicitErrorText() const { return errorText_; }
  CalcString& NameString() { return name_; }
  CalcString& FolderString() { return folder_; }

 private:
  int errorCode_ = 0;
  CalcString errorText_;
  CalcString name_;
  CalcString folder_;
  int flags_ = 0;
};

// A memory-store item of a required type.
class McsItemFile : public DataFile {
 public:
  // Type 0 means 84.
  explicit McsItemFile(uint8_t requiredType = 0);
  McsItemFile(const char* name, const char* folder, uint8_t requiredType);
  ~McsItemFile() override;

  // The folder; when none is set, the current folder's name is taken.
  const char* Folder() override;
  int Open(int write, uint32_t size) override;
  void Close() override;
  // Finds the item again after other items moved it: cursor at the same
  // position; an item now shorter than the position sets the error.
  void Refresh() override;
  int Exists() override;
  uint32_t Size() override;
  // Copies min(count, bytes left): a short read sets the error, a short
  // write does not.
  int Read(void* buffer, uint32_t count) override;
  int Write(const void* bytes, uint32_t count) override;
  int Rename(const char* name, const char* folder) override;
  int Delete() override;
  int CheckName(const char* text) override;
  void ErrorText(CalcString& out) override;

  uint8_t RequiredType() const { return requiredType_; }
  uint32_t Position() const { return position_; }
  uint32_t BytesLeft() const { return bytesLeft_; }

 private:
  // Looks the item up: 0, '1' (another type), or the lookup's code; on 0
  // the data address and size.
  int Lookup(uint8_t** data, uint32_t* size);

  uint8_t* cursor_ = nullptr;
  uint32_t bytesLeft_ = 0;
  uint8_t requiredType_;
  uint32_t position_ = 0;
};

// A member file of the module storage store, path "container\name".
class StorageFile : public DataFile {
 public:
  StorageFile() = default;
  StorageFile(const char* name, const char* container);
  ~StorageFile() override;

  int Open(int write, uint32_t size) override;
  void Close() override;
  int Exists() override;
  uint32_t Size() override;
  int Read(void* buffer, uint32_t count) override;
  int Write(const void* bytes, uint32_t count) override;
  int Rename(const char* name, const char* folder) override;
  int Delete() override;
  int CheckName(const char* text) override;
  int CheckFolder(const char* text) override;
  void ErrorText(CalcString& out) override;

  // "container\name" (just one of them when the other is empty).
  void Path(CalcString& out) const;
  int Handle() const { return handle_; }

 private:
  int MoveFile(const char* name, const char* container);

  int handle_ = -1;
};

// The storage name rule: 0 or -2.
int StorageCheckName(const char* text);

// The message number for a memory-store code, and for a storage code.
int McsItemErrorMessage(int code);
int StorageErrorMessage(int code);
