// Lists and matrices: the dimension words, one element word per element,
// and each element's data converted by the kind in its word.
#include "backup/memstore/byte_order/byte_order_fields.h"

namespace memstore::byteorder {

namespace {

constexpr uint32_t kWordsOffset = 4;
constexpr uint32_t kElementOffsetMask = 0x00FFFFFF;

bool ConvertElementReal(FieldView& view) { return view.Real(0); }
bool ConvertElementComplex(FieldView& view) { return view.Real(0) && view.Real(12); }
bool ConvertElementNothing(FieldView&) { return true; }

struct ElementConverterRow {
  uint32_t kind;
  Converter converter;
};

// Ended by a row without converter; a kind not listed has no converter.
constexpr ElementConverterRow kMcsElementConverterTable[] = {
    {0x01, ConvertElementReal}, {0x02, ConvertElementComplex}, {0x04, ConvertElementNothing},
    {0x08, ConvertElementNothing}, {0x10, ConvertStoredExpr}, {0x00, ConvertElementNothing},
    {0xFFFFFFFF, nullptr},
};

Converter ElementConverter(uint8_t kind) {
  for (const ElementConverterRow& row : kMcsElementConverterTable) {
    if (row.converter == nullptr) break;
    if ((row.kind & 0xFF) == kind) return row.converter;
  }
  return nullptr;
}

// The element words from offset 4 and the data behind them. An element's
// data must lie inside the data area behind the words.
bool ConvertElements(FieldView& view, uint32_t count) {
  const uint64_t dataStart = kWordsOffset + 4ull * count;
  if (!view.Fits(0, dataStart)) return false;
  const uint32_t dataSize = view.Size() - static_cast<uint32_t>(dataStart);
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t word = 0;
    if (!view.U32(kWordsOffset + 4 * k, &word)) return false;
    const uint32_t offset = word & kElementOffsetMask;
    const Converter converter = ElementConverter(static_cast<uint8_t>(word >> 24));
    if (converter == nullptr || offset > dataSize) return false;
    FieldView element = view.Sub(static_cast<uint32_t>(dataStart) + offset, dataSize - offset);
    if (!converter(element)) return false;
  }
  return true;
}

}  // namespace

bool ConvertList(FieldView& view) {
  uint32_t count = 0;
  if (!view.U16(0, &count) || !view.Fits(2, 2)) return false;
  return ConvertElements(view, count);
}

bool ConvertMatrix(FieldView& view) {
  uint32_t rows = 0;
  uint32_t columns = 0;
  if (!view.U16(0, &rows) || !view.U16(2, &columns)) return false;
  return ConvertElements(view, rows * columns);
}

}  // namespace memstore::byteorder
