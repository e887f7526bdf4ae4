#pragma once
// McsStream: serialises values and object graphs into a DataFile (a
// memory-store item or a storage file) in the calculator's byte order
// (big-endian) and reads them back, recognising data written in PC order.
//
// A writer works in two passes: it first measures (nothing is written),
// then Finish creates the item or file with exactly the measured size and
// the caller writes everything again. A reader opens its file at the first
// read. The stream owns its file and closes it when destroyed.
//
// Objects: the first write of an object gives it the next number (1, 2,
// ...), writes the number and lets the object write its class id and
// fields; later writes of the same object write only its number. Reading
// returns the same object for every reference to one number. Objects are
// made by registered factories; the objects read belong to the caller.
//
// Errors are sticky (the file's error bit). Two byte-order flags belong to
// the module, not to a stream, and are cleared whenever a stream opens its
// file: write-native (never set here, so writes are always big-endian) and
// read-native (set when a stream meets a class id stored in PC order; while
// it is set multi-byte values are read without swapping).
//
// One thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/files/data_file.h"

class McsStream;

// An object that can be streamed: Write puts its u32 class id and then its
// fields; Read takes its fields (the class id has been read).
class McsStreamObject {
 public:
  virtual ~McsStreamObject() = default;
  virtual void Write(McsStream& stream) = 0;
  virtual void Read(McsStream& stream) = 0;
};

class McsObjectFactory {
 public:
  virtual ~McsObjectFactory() = default;
  // Reads a class id and makes an object of it, trying the id byte-swapped
  // when it is not known, read-native is clear and the id is 0x10000 or
  // more (a swapped hit sets read-native). Null when nothing fits.
  virtual McsStreamObject* Create(McsStream& stream);
  virtual McsStreamObject* TryCreate(uint32_t classId) = 0;
  virtual bool Accepts(uint32_t classId) = 0;
  virtual uint32_t ClassId() = 0;
};

// Two factories asked in order.
class McsFactoryChain : public McsObjectFactory {
 public:
  McsFactoryChain(std::unique_ptr<McsObjectFactory> first, std::unique_ptr<McsObjectFactory> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  McsStreamObject* TryCreate(uint32_t classId) override;
  bool Accepts(uint32_t classId) override;
  uint32_t ClassId() override { return first_ != nullptr ? first_->ClassId() : 0; }

 private:
  std::unique_ptr<McsObjectFactory> first_;
  std::unique_ptr<McsObjectFactory> second_;
};

// A factory of one class made with new T().
template <typename T, uint32_t Id>
class McsLeafFactory : public McsObjectFactory {
 public:
  McsStreamObject* TryCreate(uint32_t classId) override { return classId == Id ? new T() : nullptr; }
  bool Accepts(uint32_t classId) override { return classId == Id; }
  uint32_t ClassId() override { return Id; }
};

class McsStream {
 public:
  // A stream without a file: reads and writes fail until an Init call.
  McsStream() = default;
  virtual ~McsStream();
  McsStream(const McsStream&) = delete;
  McsStream& operator=(const McsStream&) = delete;

  // A reader or writer over a new item file of the required type (0: 84),
  // or over a new storage file; the writer starts measuring.
  void InitReader(const char* name, const char* folder, uint8_t type);
  void InitWriter(const char* name, const char* folder, uint8_t type);
  void InitStorageReader(const char* name, const char* container);
  void InitStorageWriter(const char* name, const char* container);
  // The same over a file the caller made (the stream takes it).
  void InitReaderOver(std::unique_ptr<DataFile> file);
  void InitWriterOver(std::unique_ptr<DataFile> file);

  // Reading: fills with what there is; a short read sets the error. The
  // value reads give 0 for what was not read.
  virtual int ReadBytes(void* buffer, uint32_t n);
  uint8_t ReadByte();
  uint16_t ReadU16();
  uint32_t ReadU32();
  // 12 bytes: bytes 0 to 9 as they are, the exponent word big-endian.
  void ReadReal12(uint8_t real[12]);
  // The object of the next reference, or null (0, a failed stream, an
  // unknown class or a number out of sequence; the last two set the error).
  virtual McsStreamObject* ReadObject();
  // True when `object` is the object numbered `number` that this stream
  // made while reading: a reader that refuses such an object frees it.
  bool Made(std::size_t number, const McsStreamObject* object) const {
    return number < objects_.size() && objects_[number] == object;
  }
  // The number the next object made by this stream gets.
  std::size_t NextObjectNumber() const { return objects_.size(); }

  // Writing: measures or writes, by the pass.
  virtual int WriteBytes(const void* bytes, uint32_t n);
  void WriteByte(uint8_t value);
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  void WriteReal12(const uint8_t real[12]);
  void WriteObject(McsStreamObject* object);
  // Measuring pass: Begin opens the file with a size measured before and
  // starts writing; without one it starts measuring.
  virtual void Begin();
  // Ends the measuring pass: creates the file with the measured size and
  // starts the writing pass when that worked.
  virtual void Finish();
  int IsWriting() const { return writer_ && writingPass_ ? 1 : 0; }
  // Writing pass: the measured size; otherwise the file's size.
  virtual uint32_t Size();

  // State.
  int Ok() const { return file_ != nullptr && !file_->Failed() ? 1 : 0; }
  int Failed() const { return Ok() ? 0 : 1; }
  // A non-zero flag sets the file's error (as its code), 0 clears it.
  void SetError(int flag);
  void SetMemoryError();     // message 353 "Insufficient Memory"
  void SetExceptionError();  // message 415 "Exception Error Occurred"
  int ErrorCode() const { return file_ != nullptr ? file_->ErrorCode() : 0; }
  void ErrorText(CalcString& out);
  // The text titled "ERROR!": up to 25 characters compact, longer in the
  // long-text layout.
  void ShowError();
  // Deletes the file's object (item or storage file).
  int Delete();

  // Joins the factory chain when no registered factory accepts its class
  // id; otherwise the factory is dropped.
  void RegisterFactory(std::unique_ptr<McsObjectFactory> factory);
  // A value the caller keeps with the stream; returns the previous one.
  uint16_t SetTag(uint16_t tag);

  uint32_t BytesRead() const { return bytesRead_; }
  uint32_t BytesWritten() const { return bytesWritten_; }
  uint32_t MeasuredSize() const { return measuredSize_; }
  DataFile* File() const { return file_.get(); }

  // The module's byte-order flags.
  static bool ReadNative();
  static bool WriteNative();

 private:
  void Init(std::unique_ptr<DataFile> file, bool writer);
  // Values are read without swapping while a byte-order flag is set.
  bool Swapping() const;

  std::unique_ptr<DataFile> file_;
  bool writer_ = false;
  std::vector<McsStreamObject*> objects_;  // number n at index n; index 0 unused
  std::unique_ptr<McsObjectFactory> factories_[2];
  uint32_t bytesRead_ = 0;
  uint32_t lastObject_ = 0;
  uint32_t measuredSize_ = 0;
  uint32_t bytesWritten_ = 0;
  bool writingPass_ = false;
  uint16_t tag_ = 0;
};
