// The item converter table and McsConvertItem.
#include "backup/memstore/byte_order/byte_order.h"
#include "backup/memstore/byte_order/byte_order_fields.h"

#include <vector>

namespace memstore::byteorder {

McsStoredExprConverter storedExprConverter = nullptr;

namespace {

bool ConvertNothing(FieldView&) { return true; }

struct ItemConverterRow {
  uint32_t type;
  Converter converter;
};

// Types 78 (by name) and 83 (folder snapshot) are handled before the table.
constexpr ItemConverterRow kMcsItemConverterTable[] = {
    {1, ConvertReal},       {2, ConvertComplex},   {3, ConvertNothing},         {4, ConvertNothing},
    {5, ConvertNothing},        {6, ConvertNothing},       {9, ConvertNothing},         {10, ConvertList},
    {11, ConvertNothing},       {12, ConvertMatrix},       {18, ConvertStoredExpr},     {71, ConvertProgramHeader},
    {72, ConvertFunctionHeader}, {77, ConvertPicture}, {79, ConvertProgramHeader},  {80, ConvertGraphMemory},
    {81, ConvertNothing},       {84, ConvertNothing},      {85, ConvertNothing},        {0xFFFFFFFF, nullptr},
};

}  // namespace

bool ConvertStoredExpr(FieldView& view) {
  const McsStoredExprConverter converter = storedExprConverter;
  if (converter == nullptr) return false;
  // The dry walk converts a copy: an expression that cannot be converted
  // must be found before any other field or element of the item is swapped,
  // or a refused item would be left half converted.
  if (!view.Swapping()) {
    std::vector<uint8_t> copy(view.Data(), view.Data() + view.Size());
    return converter(copy.data(), view.Size(), view.Direction()) == 1;
  }
  return converter(view.Data(), view.Size(), view.Direction()) == 1;
}

Converter ItemConverter(uint8_t type) {
  for (const ItemConverterRow& row : kMcsItemConverterTable) {
    if (row.converter == nullptr) break;
    if ((row.type & 0xFF) == type) return row.converter;
  }
  return nullptr;
}

}  // namespace memstore::byteorder

namespace {

constexpr uint8_t kNamedRecordType = 78;
constexpr uint8_t kSnapshotType = 83;

}  // namespace

int McsConvertItem(const char* folder, const char* name, uint8_t* data, uint8_t type, uint32_t size,
                   int direction) {
  using namespace memstore::byteorder;
  if (NameIs(folder, "system") && NameIs(name, "summary")) return 1;
  if (type == kNamedRecordType) {
    const Converter converter = NamedRecordConverter(name);
    if (converter == nullptr) return 1;  // other named records hold no multi-byte numbers
    return ConvertChecked(converter, data, size, direction) ? 1 : 0;
  }
  if (type == kSnapshotType) return ConvertSnapshot(data, size, direction) ? 1 : 0;
  return ConvertChecked(ItemConverter(type), data, size, direction) ? 1 : 0;
}

void McsSetStoredExprConverter(McsStoredExprConverter converter) {
  memstore::byteorder::storedExprConverter = converter;
}

McsStoredExprConverter McsGetStoredExprConverter() { return memstore::byteorder::storedExprConverter; }
