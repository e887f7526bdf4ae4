#pragma once
// Internal to the byte-order conversion: a bounded view over an item's
// bytes that swaps fields in place. A conversion walks an item twice with
// the same code: first with swapping off, to prove that every field it
// would touch lies inside the item, then with swapping on. So an item that
// does not fit its own counts is refused before any byte changes.
//
// Values that drive the walk (counts, offsets, sizes, element words) are
// handed back in PC order whatever the direction: read as big-endian when
// the data is in calculator order, as little-endian otherwise.

#include <cstdint>

namespace memstore::byteorder {

class FieldView {
 public:
  FieldView(uint8_t* data, uint32_t size, int direction, bool swap)
      : data_(data), size_(size), direction_(direction), swap_(swap) {}

  uint32_t Size() const { return size_; }
  int Direction() const { return direction_; }
  bool Swapping() const { return swap_; }
  uint8_t* Data() const { return data_; }

  // True when length bytes at offset lie inside the view.
  bool Fits(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

  // The PC-order value of the field (false when it does not fit); swapped
  // in place while swapping is on. value may be null.
  bool U16(uint32_t offset, uint32_t* value = nullptr);
  bool U32(uint32_t offset, uint32_t* value = nullptr);
  // PC-order value without swapping.
  bool PeekU32(uint32_t offset, uint32_t* value) const;
  // A 12-byte decimal real: only its exponent word (bytes 10 and 11) swaps.
  bool Real(uint32_t offset);

  // The view of length bytes at offset (callers test Fits first).
  FieldView Sub(uint32_t offset, uint32_t length) const {
    return FieldView(data_ + offset, length, direction_, swap_);
  }

 private:
  uint8_t* data_;
  uint32_t size_;
  int direction_;
  bool swap_;
};

// A converter of one item's data: true when every field fits (and, while
// swapping, was swapped).
using Converter = bool (*)(FieldView& view);

// Runs the converter twice: a dry walk, then, when that passed, the swaps.
bool ConvertChecked(Converter converter, uint8_t* data, uint32_t size, int direction);

// Header of a program, function or executable item: u32 at 0, 4 and 8,
// and for functions whose third word is 3 also the u16 at 12.
bool ConvertProgramHeader(FieldView& view);
bool ConvertFunctionHeader(FieldView& view);

// Lists (type 10) and matrices (type 12) with their element data.
bool ConvertList(FieldView& view);
bool ConvertMatrix(FieldView& view);

// Decimal real (type 1), complex (type 2), picture header (type 77).
bool ConvertReal(FieldView& view);
bool ConvertComplex(FieldView& view);
bool ConvertPicture(FieldView& view);

// Graph memory (type 80).
bool ConvertGraphMemory(FieldView& view);

// Named system records (type 78) by item name (at most 8 bytes).
Converter NamedRecordConverter(const char* name);

// Stored expressions through the installed converter.
bool ConvertStoredExpr(FieldView& view);

// A folder snapshot (type 83): its directory's offsets and sizes, the
// entry count at size - 8, and each entry's data by its type or name.
// Entries that cannot be converted, and nested snapshots, stay as they are.
// False (nothing changed) when the directory does not fit the item.
bool ConvertSnapshot(uint8_t* data, uint32_t size, int direction);

// Converter of a type, or null when the type cannot be converted.
Converter ItemConverter(uint8_t type);

// True when the name equals text on at most 8 bytes (NUL ends earlier).
bool NameIs(const char* name, const char* text);

}  // namespace memstore::byteorder
