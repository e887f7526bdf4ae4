/*
 * Reads 16- and 32-bit fields out of raw item bytes and reverses them in place, handing the
 * walking code a usable number along the way. FieldView checks the bounds before each access, and
 * ConvertChecked runs one converter over a view that does not swap and then over one that does.
 */
#include "backup/memstore/byte_order/byte_order_fields.h"

#include <cstring>

#include "backup/memstore/byte_order/byte_order.h"

namespace memstore::byteorder {

namespace {

uint32_t LoadOrdered(const uint8_t* p, int width, bool bigEndian) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) {
    // The most significant byte is taken first: bytes 12 34 (hex) give 0x1234 when bigEndian is
    // set and 0x3412 otherwise.
    const int k = bigEndian ? i : width - 1 - i;
    value = (value << 8) | p[k];
  }
  return value;
}

void Reverse(uint8_t* p, int width) {
  for (int i = 0; i < width / 2; ++i) {
    const uint8_t t = p[i];
    p[i] = p[width - 1 - i];
    p[width - 1 - i] = t;
  }
}

}  // namespace

bool FieldView::U16(uint32_t offset, uint32_t* value) {
  if (!Fits(offset, 2)) return false;
  // Read before Reverse, because direction_ describes the order the bytes have until they are
  // swapped.
  if (value != nullptr) *value = LoadOrdered(data_ + offset, 2, direction_ == kMcsToPcOrder);
  if (swap_) Reverse(data_ + offset, 2);
  return true;
}

bool FieldView::U32(uint32_t offset, uint32_t* value) {
  if (!PeekU32(offset, value)) return false;
  if (swap_) Reverse(data_ + offset, 4);
  return true;
}

bool FieldView::PeekU32(uint32_t offset, uint32_t* value) const {
  if (!Fits(offset, 4)) return false;
  if (value != nullptr) *value = LoadOrdered(data_ + offset, 4, direction_ == kMcsToPcOrder);
  return true;
}

bool FieldView::Real(uint32_t offset) {
  // All 12 bytes must fit, even though only the last two change places.
  if (!Fits(offset, 12)) return false;
  if (swap_) Reverse(data_ + offset + 10, 2);
  return true;
}

bool ConvertChecked(Converter converter, uint8_t* data, uint32_t size, int direction) {
  if (converter == nullptr) return false;
  if (size != 0 && data == nullptr) return false;
  FieldView dry(data, size, direction, false);
  if (!converter(dry)) return false;
  FieldView live(data, size, direction, true);
  return converter(live);
}

bool NameIs(const char* name, const char* text) {
  if (name == nullptr) name = "";
  return std::strncmp(name, text, 8) == 0;
}

}  // namespace memstore::byteorder
