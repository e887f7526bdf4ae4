#pragma once
// The files that hold a calculator's contents, in the records the link
// itself carries, so that they are literal calculator bytes:
// - memory file: item records one after the other, each the 49-byte item
//   header (folder and item names in 16-byte fields padded with 0xFF,
//   big-endian size, type, 'L' or 'U', 'Q', ten 0xFF) and then the item's
//   data in calculator byte order. A record with an empty item name, type 0
//   and size 0 declares a folder (its lock mark is the folder's), so that
//   empty folders and the folders' order survive.
// - storage file: storage records one after the other, each the 8-byte
//   header (big-endian size, kind 'D' or 'b', 'N', 'N' or 'F', name length),
//   the name (a container, or container "\" member) and the member's data.
//
// Parsing checks every record against the bytes there and the calculator's
// limits; on any error the contents given are left as they were.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/calc_contents.h"

namespace calcsim {

inline constexpr std::size_t kMaxContentsFileBytes = 64u << 20;

std::vector<std::uint8_t> EncodeMemoryFile(const CalcContents& contents);
std::vector<std::uint8_t> EncodeStorageFile(const CalcContents& contents);

// Replace the folders and items (or the containers and members) of contents
// with those of the file's bytes; the other half is kept.
bool ParseMemoryFile(std::span<const std::uint8_t> bytes, CalcContents& contents, std::string& error);
bool ParseStorageFile(std::span<const std::uint8_t> bytes, CalcContents& contents, std::string& error);

// The same from a file on disk (at most kMaxContentsFileBytes).
bool LoadMemoryFile(const std::string& path, CalcContents& contents, std::string& error);
bool LoadStorageFile(const std::string& path, CalcContents& contents, std::string& error);

}  // namespace calcsim
