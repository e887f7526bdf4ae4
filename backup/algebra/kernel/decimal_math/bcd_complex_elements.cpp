#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"

#include <cstring>

#include "backup/memstore/variables/mcs_list_items.h"

namespace {

constexpr int kKindReal = 1;
constexpr int kKindComplex = 2;

// An element is read only when it holds at least a real; a shorter one is
// not a number and reads as the store's "smaller than asked" status.
int CopyOut(const std::uint8_t* data, std::uint32_t size, BcdComplex& z) {
  if (size >= sizeof(BcdComplex)) {
    std::memcpy(&z, data, sizeof(BcdComplex));
    return 0;
  }
  if (size >= sizeof(BcdReal)) {
    std::memcpy(&z.re, data, sizeof(BcdReal));
    std::memset(&z.im, 0, sizeof(BcdReal));
    return 0;
  }
  return kElementSmaller;
}

// Any imaginary byte other than the all-zero value (a complex number, an
// error or a zero written with an exponent) needs the complex width, so no
// part of z is dropped; a complex element keeps its width either way.
bool WriteWide(const BcdComplex& z, std::uint32_t currentSize) {
  static constexpr BcdReal kZero{};
  return std::memcmp(&z.im, &kZero, sizeof(BcdReal)) != 0 || currentSize >= sizeof(BcdComplex);
}

}  // namespace

int BcdComplexGetListElement(const char* folder, const char* name, std::uint32_t index, BcdComplex& z) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  const int status = McsLocateListElement(folder, name, index, &size, &data, &kind);
  if (status != 0) return status;
  return CopyOut(data, size, z);
}

int BcdComplexSetListElement(const char* folder, const char* name, std::uint32_t index, const BcdComplex& z) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  const int status = McsLocateListElement(folder, name, index, &size, &data, &kind);
  if (status != 0) return status;
  if (WriteWide(z, size)) return McsSetListElement(folder, name, sizeof(BcdComplex), index, kKindComplex, &z);
  return McsSetListElement(folder, name, sizeof(BcdReal), index, kKindReal, &z.re);
}

int BcdComplexGetMatrixElement(const char* folder, const char* name, std::uint32_t row, std::uint32_t column,
                               BcdComplex& z) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  const int status = McsLocateMatrixElement(folder, name, row, column, &size, &data, &kind);
  if (status != 0) return status;
  return CopyOut(data, size, z);
}

int BcdComplexSetMatrixElement(const char* folder, const char* name, std::uint32_t row, std::uint32_t column,
                               const BcdComplex& z) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  const int status = McsLocateMatrixElement(folder, name, row, column, &size, &data, &kind);
  if (status != 0) return status;
  if (WriteWide(z, size)) {
    return McsSetMatrixElement(folder, name, sizeof(BcdComplex), row, column, kKindComplex, &z);
  }
  return McsSetMatrixElement(folder, name, sizeof(BcdReal), row, column, kKindReal, &z.re);
}

int McsGetShortListElement(const char* folder, const char* name, std::uint32_t index, std::int16_t& out) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  const int status = McsLocateListElement(folder, name, index, &size, &data, &kind);
  if (status != 0) return status;
  if (size < 2) return kElementSmaller;
  out = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  return 0;
}
