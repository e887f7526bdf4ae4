#pragma once
// Expander of the compressed format in which installation data files ship
// (an 8-byte signature, the method letter 'A', one spare byte, the expanded
// length as 32-bit little-endian, then an LZ stream over a 4096-byte window
// that starts filled with blanks). Files without the signature are copied
// unchanged, so callers need not know whether a file was compressed.
//
// The expansion stops at the length the header declares: a stream that ends
// before that length is refused as truncated rather than handed on short,
// and bytes after it (some compressors pad the stream) are ignored.
// Nothing here keeps state between calls; no call changes its source.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Negative results of the expansion; success is the number of bytes written.
enum LzError : long long {
  kLzBadSource = -1,       // the source cannot be opened
  kLzBadDestination = -2,  // the destination cannot be created
  kLzReadFailed = -3,      // reading the source failed
  kLzWriteFailed = -4,     // writing the destination failed (disk full ...)
  kLzTruncated = -5,       // the stream ends before the declared length
  kLzBadHeader = -6,       // signature present but the header is cut short
  kLzUnknownMethod = -7,   // signature present with a method other than 'A'
  kLzTooLarge = -8,        // the output would exceed the caller's limit
};

// No limit on the size of the output.
inline constexpr std::uint64_t kLzNoLimit = UINT64_MAX;

// Short English text for an LzError value (for logs and messages).
const char* LzErrorText(long long code);

// Size of the header of a compressed file.
inline constexpr std::size_t kLzHeaderBytes = 14;

// True when `head` starts with the signature of a compressed file.
bool LzHasSignature(std::span<const std::uint8_t> head);

// Expands `in` into `out` (replaced). Uncompressed input is copied.
// Returns the number of bytes in `out`, or an LzError.
long long LzExpandBytes(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                        std::uint64_t maxBytes = kLzNoLimit);

// Expands the file `sourcePath` into `destinationPath`, which is created or
// truncated. Never blocks on anything but file I/O. On failure the
// destination may hold a partial result: the caller owns it and removes it.
// Output beyond `maxBytes` is refused with kLzTooLarge: a compressed file
// that declares more before anything is written, a longer plain file once
// the limit is reached.
// Returns the number of bytes written, or an LzError.
long long LzCopyFile(const std::string& sourcePath, const std::string& destinationPath,
                     std::uint64_t maxBytes = kLzNoLimit);

// Expands `sourcePath` into a new file with a unique name that starts with
// `prefix` in the folder for temporary files (TempFolder()), created
// readable and writable by the user only. On success returns the byte count
// and sets `tempPath`; on failure returns an LzError and leaves no file.
long long LzExpandToTempFile(const std::string& sourcePath, const std::string& prefix, std::string& tempPath,
                             std::uint64_t maxBytes = kLzNoLimit);

}  // namespace platform
