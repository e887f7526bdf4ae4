// Fixed-layout items: numbers, program and function headers, pictures,
// graph memory and the named system records.
#include "backup/memstore/byte_order/byte_order_fields.h"

namespace memstore::byteorder {

namespace {

constexpr uint32_t kFunctionHeaderMark = 3;  // third header word that brings the u16 at 12

// Graph memory layout.
constexpr uint32_t kGraphRealsOffset = 80;
constexpr uint32_t kGraphRealCount = 16;
constexpr uint32_t kGraphWordsOffset = 272;
constexpr uint32_t kGraphTableOffset = 288;
constexpr uint32_t kGraphTableEntries = 100;
constexpr uint32_t kGraphTableEntrySize = 9;
constexpr uint32_t kGraphRecordsOffset = kGraphTableOffset + kGraphTableEntries * kGraphTableEntrySize;  // 1188

// STATSYS: u16 count, u16, then count records of 60 bytes.
constexpr uint32_t kStatRecordSize = 60;

bool ConvertListSys(FieldView& view) { return view.U32(0); }
bool ConvertStatCalc(FieldView& view) { return view.U32(0) && view.U32(4); }

// The call and pause records of the program language: a folder and a name
// (10 bytes each) then the cursor's offset; a context whose first field is
// a real, then four bytes.
constexpr uint32_t kProgramAddressOffset = 20;
constexpr uint32_t kProgramContextBytes = 16;
bool ConvertProgramAddress(FieldView& view) { return view.U32(kProgramAddressOffset); }
bool ConvertProgramContext(FieldView& view) { return view.Real(0) && view.Fits(0, kProgramContextBytes); }

bool ConvertStatSys(FieldView& view) {
  uint32_t count = 0;
  if (!view.U16(0, &count) || !view.U16(2)) return false;
  if (!view.Fits(4, static_cast<uint64_t>(count) * kStatRecordSize)) return false;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t base = 4 + k * kStatRecordSize;
    if (!view.U32(base) || !view.U32(base + 4) || !view.U32(base + 56)) return false;
  }
  return true;
}

}  // namespace

bool ConvertReal(FieldView& view) { return view.Real(0); }
bool ConvertComplex(FieldView& view) { return view.Real(0) && view.Real(12); }
bool ConvertPicture(FieldView& view) { return view.U16(2) && view.U16(4) && view.U32(6); }

bool ConvertProgramHeader(FieldView& view) { return view.U32(0) && view.U32(4) && view.U32(8); }

bool ConvertFunctionHeader(FieldView& view) {
  uint32_t third = 0;
  if (!view.U32(0) || !view.U32(4) || !view.U32(8, &third)) return false;
  return third != kFunctionHeaderMark || view.U16(12);
}

bool ConvertGraphMemory(FieldView& view) {
  for (uint32_t k = 0; k < kGraphRealCount; ++k) {
    if (!view.Real(kGraphRealsOffset + 12 * k)) return false;
  }
  for (uint32_t k = 0; k < 4; ++k) {
    if (!view.U32(kGraphWordsOffset + 4 * k)) return false;
  }
  uint64_t record = kGraphRecordsOffset;
  if (!view.Fits(0, record)) return false;
  for (uint32_t k = 0; k < kGraphTableEntries; ++k) {
    const uint32_t entry = kGraphTableOffset + k * kGraphTableEntrySize;
    uint32_t sizes[2] = {0, 0};
    if (!view.U32(entry + 1, &sizes[0]) || !view.U32(entry + 5, &sizes[1])) return false;
    for (uint32_t size : sizes) {
      if (size == 0) continue;
      if (!view.Fits(record, size)) return false;
      FieldView sub = view.Sub(static_cast<uint32_t>(record), size);
      if (!ConvertFunctionHeader(sub)) return false;
      record += size;
    }
  }
  return true;
}

Converter NamedRecordConverter(const char* name) {
  if (NameIs(name, "LISTSYS")) return ConvertListSys;
  if (NameIs(name, "STATCALC")) return ConvertStatCalc;
  if (NameIs(name, "STATSYS")) return ConvertStatSys;
  if (NameIs(name, "prg_kADR")) return ConvertProgramAddress;
  if (NameIs(name, "prg_kCTR")) return ConvertProgramContext;
  return nullptr;
}

}  // namespace memstore::byteorder
