/*
 * Turns a compressed or plain input into its expanded bytes, from memory or from a file. Expand
 * reads the header through a ByteSource and hands the rest to ExpandStream, or to CopyPlain when
 * the signature is absent; both write through a ByteSink. The source reports end and read failure
 * alike as -1, so `failed` must be looked at before an early end is judged. The sink buffers file
 * output, so success is reported only after a last flush.
 */
#include "platform/lz_expand.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/known_folders.h"
#include "platform/temp_file.h"

namespace platform {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::uint8_t kMethodLz = 'A';
constexpr std::size_t kWindowBytes = 4096;
// 4096 - 16 = 4080. References in the stream name absolute window positions, so a different start
// would make them fetch the wrong bytes.
constexpr std::size_t kWindowStart = kWindowBytes - 16;
constexpr std::size_t kChunkBytes = 64 * 1024;

// Pulls bytes from memory or from a file; `next` answers -1 at the end and
// sets `failed` when the file could not be read.
class ByteSource {
 public:
  explicit ByteSource(std::span<const std::uint8_t> bytes) : memory_(bytes) {}
  explicit ByteSource(std::FILE* file) : file_(file), buffer_(kChunkBytes) {}

  int next() {
    if (!file_) return position_ < memory_.size() ? memory_[position_++] : -1;
    // Both are 0 at first, so the first call fills the buffer.
    if (position_ == filled_) {
      filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
      position_ = 0;
      if (filled_ == 0) {
        // fread returns 0 both at the end and on an error; ferror tells them apart.
        if (std::ferror(file_)) failed = true;
        return -1;
      }
    }
    return buffer_[position_++];
  }

  bool failed = false;

 private:
  std::span<const std::uint8_t> memory_;
  std::FILE* file_ = nullptr;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

// Collects output in memory or writes it to a file in chunks.
class ByteSink {
 public:
  explicit ByteSink(std::vector<std::uint8_t>& memory) : memory_(&memory) {}
  explicit ByteSink(std::FILE* file) : file_(file) { buffer_.reserve(kChunkBytes); }

  bool put(std::uint8_t byte) {
    // Counts bytes accepted, not bytes on disk, so the total means something only once flush has
    // succeeded.
    ++written_;
    if (memory_) {
      memory_->push_back(byte);
      return true;
    }
    buffer_.push_back(byte);
    return buffer_.size() < kChunkBytes || flush();
  }

  // Writes out the partly filled last chunk. The buffer is emptied even on a failed write, so a
  // caller must stop at the first false.
  bool flush() {
    if (memory_ || buffer_.empty()) return true;
    bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
    buffer_.clear();
    return ok;
  }

  long long written() const { return written_; }

 private:
  std::vector<std::uint8_t>* memory_ = nullptr;
  std::FILE* file_ = nullptr;
  std::vector<std::uint8_t> buffer_;
  long long written_ = 0;
};

// Puts out `head` first, since those bytes were already taken from the source in the search for a
// signature. The limit is tested before each byte: with maxBytes 5, five bytes are put and a sixth
// gives kLzTooLarge.
long long CopyPlain(const std::vector<std::uint8_t>& head, ByteSource& in, ByteSink& out, std::uint64_t maxBytes) {
  std::uint64_t count = 0;
  for (std::uint8_t byte : head) {
    if (++count > maxBytes) return kLzTooLarge;
    if (!out.put(byte)) return kLzWriteFailed;
  }
  for (int c = in.next(); c >= 0; c = in.next()) {
    if (++count > maxBytes) return kLzTooLarge;
    if (!out.put(static_cast<std::uint8_t>(c))) return kLzWriteFailed;
  }
  if (in.failed) return kLzReadFailed;
  return out.flush() ? out.written() : kLzWriteFailed;
}

// Decodes groups of one flag byte and up to eight items until `length` bytes are out. Each byte
// put out also enters the window, where later references can find it.
long long ExpandStream(std::uint32_t length, ByteSource& in, ByteSink& out) {
  std::array<std::uint8_t, kWindowBytes> window;
  window.fill(' ');
  std::size_t at = kWindowStart;
  std::uint32_t done = 0;
  auto emit = [&](std::uint8_t byte) {
    window[at] = byte;
    at = (at + 1) % kWindowBytes;
    ++done;
    return out.put(byte);
  };
  while (done < length) {
    int flags = in.next();
    if (flags < 0) break;
    // Flags are read from the lowest bit up: 1 is a literal byte, 0 a two-byte reference. With
    // flags 0x05 the first and third items are literals. The test of `done` keeps the unused flags
    // of the last group from being read as items.
    for (int bit = 0; bit < 8 && done < length; ++bit) {
      if (flags & (1 << bit)) {
        int c = in.next();
        if (c < 0) goto ended;
        if (!emit(static_cast<std::uint8_t>(c))) return kLzWriteFailed;
        continue;
      }
      int lo = in.next();
      int hi = lo < 0 ? -1 : in.next();
      if (hi < 0) goto ended;
      // The low byte and the high half of the second byte form a 12-bit position, the low half a
      // length of 3 to 18. Bytes 0xF0 0xF2 mean position 0xFF0 (4080) and length 2 + 3 = 5.
      std::size_t from = static_cast<std::size_t>(lo) | (static_cast<std::size_t>(hi & 0xF0) << 4);
      int count = (hi & 0x0F) + 3;
      // Copied byte by byte because the range may run into bytes that this same copy writes: a
      // reference to the position just before `at` repeats the last byte `count` times.
      for (int k = 0; k < count && done < length; ++k)
        if (!emit(window[(from + k) % kWindowBytes])) return kLzWriteFailed;
    }
  }
ended:
  // Tested before the length, or a read error would be reported as a truncated stream.
  if (in.failed) return kLzReadFailed;
  if (done < length) return kLzTruncated;
  return out.flush() ? out.written() : kLzWriteFailed;
}

// Reads up to 14 header bytes and chooses the path. Input of 5 bytes cannot hold the signature and
// is copied as plain; 10 bytes that start with the signature give kLzBadHeader.
long long Expand(ByteSource& in, ByteSink& out, std::uint64_t maxBytes) {
  std::vector<std::uint8_t> head;
  while (head.size() < kLzHeaderBytes) {
    int c = in.next();
    if (c < 0) break;
    head.push_back(static_cast<std::uint8_t>(c));
  }
  if (in.failed) return kLzReadFailed;
  if (!LzHasSignature(head)) return CopyPlain(head, in, out, maxBytes);
  if (head.size() < kLzHeaderBytes) return kLzBadHeader;
  if (head[8] != kMethodLz) return kLzUnknownMethod;
  // Lowest byte first: 0x34 0x12 0x00 0x00 is 0x1234, or 4660 bytes.
  std::uint32_t length = static_cast<std::uint32_t>(head[10]) | (static_cast<std::uint32_t>(head[11]) << 8) |
                         (static_cast<std::uint32_t>(head[12]) << 16) |
                         (static_cast<std::uint32_t>(head[13]) << 24);
  if (length > maxBytes) return kLzTooLarge;
  return ExpandStream(length, in, out);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

const char* LzErrorText(long long code) {
  switch (code) {
    case kLzBadSource: return "the source file cannot be opened";
    case kLzBadDestination: return "the destination file cannot be created";
    case kLzReadFailed: return "reading the source file failed";
    case kLzWriteFailed: return "writing the destination file failed";
    case kLzTruncated: return "the compressed data ends early";
    case kLzBadHeader: return "the compressed file's header is cut short";
    case kLzUnknownMethod: return "the file is compressed with an unknown method";
    case kLzTooLarge: return "the expanded file would be too large";
    default: return code >= 0 ? "no error" : "unknown error";
  }
}

bool LzHasSignature(std::span<const std::uint8_t> head) {
  return head.size() >= kSignature.size() && std::memcmp(head.data(), kSignature.data(), kSignature.size()) == 0;
}

long long LzExpandBytes(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
  // The sink appends straight to `out`, so after an error it holds the bytes expanded up to then.
  out.clear();
  ByteSource source(in);
  ByteSink sink(out);
  return Expand(source, sink, maxBytes);
}

long long LzCopyFile(const std::string& sourcePath, const std::string& destinationPath, std::uint64_t maxBytes) {
  // Opened before the destination, so a missing source does not cost an existing destination its
  // contents.
  FilePtr source(std::fopen(sourcePath.c_str(), "rb"));
  if (!source) return kLzBadSource;
  FilePtr destination(std::fopen(destinationPath.c_str(), "wb"));
  if (!destination) return kLzBadDestination;
  ByteSource in(source.get());
  ByteSink out(destination.get());
  long long result = Expand(in, out, maxBytes);
  // fclose writes what stdio still buffers, so a full disk may show only here. An earlier error
  // takes precedence, and release() keeps FilePtr from closing the file twice.
  if (std::fclose(destination.release()) != 0 && result >= 0) return kLzWriteFailed;
  return result;
}

long long LzExpandToTempFile(const std::string& sourcePath, const std::string& prefix, std::string& tempPath,
                             std::uint64_t maxBytes) {
  // Tries the source first, so that no temporary file is created for one that cannot be opened.
  if (FilePtr probe{std::fopen(sourcePath.c_str(), "rb")}; !probe) return kLzBadSource;
  std::error_code ec;
  std::filesystem::path created = CreateTempFile(TempFolder(), prefix, ec);
  if (created.empty()) return kLzBadDestination;
  long long result = LzCopyFile(sourcePath, created.string(), maxBytes);
  if (result < 0) {
    // The outcome of the removal is ignored; the caller gets the expansion's error.
    std::filesystem::remove(created, ec);
    return result;
  }
  tempPath = created.string();
  return result;
}

}  // namespace platform
