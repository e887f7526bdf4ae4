#pragma once
// The memory image file (".mcs"): one whole memory store behind a 24-byte
// header, 524,312 bytes in all.
//
//   0   16  "TL MCSIMAGEFILE" and a NUL
//   16   4  version, big-endian u32 (2 in files written here)
//   20   4  the arena address of the writing process (big-endian for
//           version 2, little-endian for versions 0 and 1)
//   24  ... the arena, byte for byte: for version 2 in calculator byte order
//           (its header and directory addresses stay in PC order), for
//           versions 0 and 1 already in PC order.
//
// Reading never touches the running store until the image has proved
// sound: the arena is read into a copy, relocated to this process's
// addresses, converted to PC order and checked (McsCheckArena); only then
// does it replace the live arena's contents. A file that fails in any step
// is refused with 11 and the running store is exactly as it was.
//
// Writing converts a copy of the live arena, so the live arena is never
// changed, and goes to a temporary file renamed over the target: a failed
// write leaves any earlier file as it was and no partial file behind.
//
// Runs on the thread that owns the memory store; may block on file I/O.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "backup/memstore/store/mcs_arena.h"

constexpr char kMcsImageMagic[] = "TL MCSIMAGEFILE";
constexpr uint32_t kMcsImageHeaderSize = 24;
constexpr uint32_t kMcsImageFileSize = kMcsImageHeaderSize + memstore::kArenaSize;  // 524,312
constexpr uint32_t kMcsImageVersion = 2;
constexpr int kMcsImageBad = 11;

// Loads the file at path into the live arena: 0; 0 also for a null or empty
// path (nothing is loaded); the errno value when the file cannot be opened;
// 11 when its contents are refused. On any failure the live store is
// unchanged.
int McsOpenImageFile(const char* path);

// Loads an open file (read from its start): 0 or 11.
int McsReadImageFile(std::FILE* file);

// The whole file's bytes: 0 or 11. Refused before anything else when the
// size is not exactly 524,312 bytes, or when there is no live arena.
int McsReadImageBytes(const uint8_t* bytes, size_t size);

// Relocates the live arena from the stored address to its own: adds the
// difference (wrapping) to the five header address words and to every
// folder slot's directory address, then empties the block table (end of
// free space and table bottom := arena end).
void McsRelocateImage(uint32_t storedAddress);
// The same on any arena.
void McsRelocateArena(McsArena* arena, uint32_t storedAddress);

// Writes the live arena to path: 0, or the errno value of the failing step
// (the message "Bytes not written." is shown when the data could not be
// written). Nothing is written without a live arena (EINVAL).
int McsWriteImageFile(const char* path);
