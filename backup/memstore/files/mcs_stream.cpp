/*
 * Serialises values and object graphs into a DataFile and reads them back. A writer first only
 * adds up byte counts; Finish then opens the file with that total, and the caller repeats the same
 * writes in the same order, so that objects get the same numbers. ReadObject looks a number up in
 * objects_ and asks the two factory slots for objects it has not met. The byte-order flags are
 * shared by all streams, so opening one stream's file also resets the order for a stream still
 * reading another.
 */
#include "backup/memstore/files/mcs_stream.h"

#include <algorithm>
#include <cstring>

#include "backup/memstore/messages/error_box.h"
#include "backup/memstore/messages/language.h"

namespace {

constexpr int kStreamErrorTitleMessage = 340;
constexpr int kMemoryMessage = 353;
constexpr int kExceptionMessage = 415;
constexpr size_t kCompactErrorChars = 25;
constexpr int kStreamError = 1;

// The module's byte-order flags.
bool writeNative = false;
bool readNative = false;

// Reverses the four bytes, 0x11223344 becoming 0x44332211; applying it twice gives the value back.
uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }

}  // namespace

McsStreamObject* McsObjectFactory::Create(McsStream& stream) {
  uint32_t id = stream.ReadU32();
  if (stream.Failed()) return nullptr;
  McsStreamObject* object = TryCreate(id);
  // A small id stored low byte first shows up with its upper half set: 0x00000102 reads as
  // 0x02010000. Ids below 0x10000 are therefore not tried swapped.
  if (object == nullptr && !McsStream::ReadNative() && id >= 0x10000) {
    object = TryCreate(Swap32(id));
    // Set before the object reads its fields, so those already follow the new byte order.
    if (object != nullptr) readNative = true;
  }
  return object;
}

McsStreamObject* McsFactoryChain::TryCreate(uint32_t classId) {
  McsStreamObject* object = first_ != nullptr ? first_->TryCreate(classId) : nullptr;
  if (object == nullptr && second_ != nullptr) object = second_->TryCreate(classId);
  return object;
}

bool McsFactoryChain::Accepts(uint32_t classId) {
  return (first_ != nullptr && first_->Accepts(classId)) || (second_ != nullptr && second_->Accepts(classId));
}

bool McsStream::ReadNative() { return readNative; }
bool McsStream::WriteNative() { return writeNative; }

McsStream::~McsStream() = default;

// Resets the per-file state but keeps the registered factories and the tag. Pointers in objects_
// are dropped without deleting the objects.
void McsStream::Init(std::unique_ptr<DataFile> file, bool writer) {
  file_ = std::move(file);
  writer_ = writer;
  objects_.assign(1, nullptr);
  bytesRead_ = 0;
  lastObject_ = 0;
  measuredSize_ = 0;
  bytesWritten_ = 0;
  writingPass_ = false;
  if (writer_) Begin();
}

void McsStream::InitReader(const char* name, const char* folder, uint8_t type) {
  Init(std::make_unique<McsItemFile>(name, folder, type), false);
}

void McsStream::InitWriter(const char* name, const char* folder, uint8_t type) {
  Init(std::make_unique<McsItemFile>(name, folder, type), true);
}

void McsStream::InitStorageReader(const char* name, const char* container) {
  Init(std::make_unique<StorageFile>(name, container), false);
}

void McsStream::InitStorageWriter(const char* name, const char* container) {
  Init(std::make_unique<StorageFile>(name, container), true);
}

void McsStream::InitReaderOver(std::unique_ptr<DataFile> file) { Init(std::move(file), false); }
void McsStream::InitWriterOver(std::unique_ptr<DataFile> file) { Init(std::move(file), true); }

// True means high byte first in the file: with both flags clear the bytes 12 34 read as 0x1234,
// with either set as 0x3412.
bool McsStream::Swapping() const { return !readNative && !writeNative; }

int McsStream::ReadBytes(void* buffer, uint32_t n) {
  if (file_ == nullptr) return 0;
  // The first read opens the file. The flags are cleared first because another stream may have
  // left them set; a file that has failed is not opened again, so its error stays.
  if (!file_->IsOpen() && !file_->Failed()) {
    readNative = false;
    writeNative = false;
    file_->Open(0, 0);
    bytesRead_ = 0;
  }
  bytesRead_ += n;
  if (n == 0) return Ok();
  return file_->Read(buffer, n);
}

uint8_t McsStream::ReadByte() {
  uint8_t b = 0;
  if (!ReadBytes(&b, 1)) return 0;
  return b;
}

uint16_t McsStream::ReadU16() {
  uint8_t b[2] = {0, 0};
  if (!ReadBytes(b, 2)) return 0;
  return Swapping() ? static_cast<uint16_t>(b[0] << 8 | b[1]) : static_cast<uint16_t>(b[1] << 8 | b[0]);
}

uint32_t McsStream::ReadU32() {
  uint8_t b[4] = {0, 0, 0, 0};
  if (!ReadBytes(b, 4)) return 0;
  const uint32_t big = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                       static_cast<uint32_t>(b[2]) << 8 | b[3];
  return Swapping() ? big : Swap32(big);
}

void McsStream::ReadReal12(uint8_t real[12]) {
  std::memset(real, 0, 12);
  if (!ReadBytes(real, 12)) {
    // A short read may have filled part of the buffer; the caller gets all zeros instead.
    std::memset(real, 0, 12);
    return;
  }
  if (Swapping()) std::swap(real[10], real[11]);
}

McsStreamObject* McsStream::ReadObject() {
  uint32_t number = ReadU32();
  if (number == 0 || Failed()) return nullptr;
  // A number already in the table is a back reference with no class id after it, so nothing more
  // is read.
  if (number < objects_.size() && objects_[number] != nullptr) return objects_[number];
  const bool nativeBefore = readNative;
  // The two slots as one chain, so that the class id is read once.
  class Slots : public McsObjectFactory {
   public:
    explicit Slots(std::unique_ptr<McsObjectFactory>* slots) : slots_(slots) {}
    McsStreamObject* TryCreate(uint32_t classId) override {
      for (int k = 0; k < 2; ++k) {
        if (slots_[k] == nullptr) continue;
        if (McsStreamObject* made = slots_[k]->TryCreate(classId)) return made;
      }
      return nullptr;
    }
    bool Accepts(uint32_t classId) override {
      return (slots_[0] != nullptr && slots_[0]->Accepts(classId)) ||
             (slots_[1] != nullptr && slots_[1]->Accepts(classId));
    }
    uint32_t ClassId() override { return 0; }

   private:
    std::unique_ptr<McsObjectFactory>* slots_;
  } chain(factories_);
  McsStreamObject* object = chain.Create(*this);
  if (object == nullptr) {
    SetError(kStreamError);
    return nullptr;
  }
  // The number was read before the class id showed the byte order. In a low-byte-first file the
  // first number arrives as 0x01000000, misses the table, and becomes 1 here once Create has set
  // readNative.
  if (readNative != nativeBefore) number = Swap32(number);
  // A new object is always the next number in the stream; anything else
  // is damaged data and would make the table grow without bound.
  if (number != objects_.size()) {
    delete object;
    SetError(kStreamError);
    return nullptr;
  }
  // Entered before its fields are read, so that a reference back to this object from inside its
  // own data finds it, and nested new objects get the following numbers.
  objects_.push_back(object);
  object->Read(*this);
  return object;
}

int McsStream::WriteBytes(const void* bytes, uint32_t n) {
  if (file_ == nullptr || !writer_) return 0;
  if (!writingPass_) {
    measuredSize_ += n;
    return Ok();
  }
  bytesWritten_ += n;
  if (n == 0) return Ok();
  return file_->Write(bytes, n);
}

void McsStream::WriteByte(uint8_t value) { WriteBytes(&value, 1); }

void McsStream::WriteU16(uint16_t value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  const uint8_t native[2] = {b[1], b[0]};
  WriteBytes(writeNative ? native : b, 2);
}

void McsStream::WriteU32(uint32_t value) {
  // The bytes below go out from the high end, so swapping first puts the low byte first.
  const uint32_t v = writeNative ? Swap32(value) : value;
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  WriteBytes(b, 4);
}

void McsStream::WriteReal12(const uint8_t real[12]) {
  uint8_t b[12];
  std::memcpy(b, real, 12);
  if (!writeNative) std::swap(b[10], b[11]);
  WriteBytes(b, 12);
}

void McsStream::WriteObject(McsStreamObject* object) {
  if (object == nullptr) {
    WriteU32(0);
    return;
  }
  // Starts at 1 because slot 0 is the unused null entry; the index found is the object's number.
  const auto found = std::find(objects_.begin() + 1, objects_.end(), object);
  if (found != objects_.end()) {
    WriteU32(static_cast<uint32_t>(found - objects_.begin()));
    return;
  }
  const uint32_t number = ++lastObject_;
  if (objects_.size() <= number) objects_.resize(number + 1, nullptr);
  // Stored before Write runs, so that a cycle ends: when the first object holds a second that
  // points back to it, the back reference is written as just the number 1.
  objects_[number] = object;
  WriteU32(number);
  object->Write(*this);
}

void McsStream::Begin() {
  if (file_ == nullptr) return;
  if (measuredSize_ != 0) {
    readNative = false;
    writeNative = false;
    writingPass_ = file_->Open(1, measuredSize_) != 0;
  } else {
    writingPass_ = false;
  }
}

void McsStream::Finish() {
  // A second call during the writing pass does nothing, which keeps the file from being opened
  // anew over data already written.
  if (file_ == nullptr || !writer_ || writingPass_) return;
  readNative = false;
  writeNative = false;
  writingPass_ = file_->Open(1, measuredSize_) != 0;
  bytesWritten_ = 0;
  // Numbering restarts, otherwise the second pass would find the measured objects in the table and
  // write only their numbers, without class ids or fields.
  lastObject_ = 0;
  objects_.assign(1, nullptr);
}

uint32_t McsStream::Size() {
  if (writingPass_) return measuredSize_;
  return file_ != nullptr ? file_->Size() : 0;
}

void McsStream::SetError(int flag) {
  if (file_ != nullptr) file_->SetError(flag);
}

void McsStream::SetMemoryError() {
  if (file_ == nullptr) return;
  const char* text = SysMessageText(kMemoryMessage);
  file_->SetErrorText(text != nullptr ? text : "");
}

void McsStream::SetExceptionError() {
  if (file_ == nullptr) return;
  const char* text = SysMessageText(kExceptionMessage);
  file_->SetErrorText(text != nullptr ? text : "");
}

void McsStream::ErrorText(CalcString& out) {
  if (file_ == nullptr) {
    out.InitFromText("");
    return;
  }
  file_->ErrorText(out);
}

void McsStream::ShowError() {
  CalcString text;
  ErrorText(text);
  const bool longText = static_cast<size_t>(text.CharCount()) > kCompactErrorChars;
  memstore::ShowErrorBox(SysMessageText(kStreamErrorTitleMessage), text.Text(), longText);
}

int McsStream::Delete() { return file_ != nullptr ? file_->Delete() : 0; }

void McsStream::RegisterFactory(std::unique_ptr<McsObjectFactory> factory) {
  if (factory == nullptr) return;
  const uint32_t id = factory->ClassId();
  for (const auto& registered : factories_) {
    if (registered != nullptr && registered->Accepts(id)) return;  // dropped
  }
  if (factories_[0] == nullptr) {
    factories_[0] = std::move(factory);
  } else if (factories_[1] == nullptr) {
    factories_[1] = std::move(factory);
  } else {
    // Slot 1 grows into nested chains in order of registration: after four factories it holds ((2,
    // 3), 4), with factory 1 in slot 0.
    factories_[1] = std::make_unique<McsFactoryChain>(std::move(factories_[1]), std::move(factory));
  }
}

uint16_t McsStream::SetTag(uint16_t tag) {
  const uint16_t old = tag_;
  tag_ = tag;
  return old;
}
