#pragma once
// The name under which a shown text was kept: @APLWORK\prg_mNam, written
// with 12 bytes when a view window closes, read back for the status bar of
// a window that shows @APLWORK\prg_mTxt. The item may come from a restored
// backup: it is read only when it is of its own type, and at most 8 bytes
// of it make the name.
#include <cstdint>

inline constexpr char kPrgShownTextItem[] = "prg_mTxt";
inline constexpr char kPrgShownNameItem[] = "prg_mNam";
inline constexpr std::uint8_t kPrgShownNameType = 78;  // 'N'
inline constexpr std::uint32_t kPrgShownNameBytes = 12;

// The name in `data` (size bytes, item type `type`) into name[9], cut at
// its first NUL or after 8 bytes; false, with name empty, for another type
// or an empty item.
bool PrgParseShownName(const std::uint8_t* data, std::uint32_t size, std::uint8_t type, char name[9]);

// The same for the stored item; false when it is missing.
bool PrgReadShownName(char name[9]);

// Replaces the stored item with the 12-byte, NUL-padded name. A store status.
int PrgWriteShownName(const char* name);
