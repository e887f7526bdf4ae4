/*
 * Builds a function item as one zero-filled buffer in memory and passes it whole to McsWriteItem.
 * Arguments and the parameter list are checked first, so a refusal returns before the store is
 * touched.
 */
#include "backup/memstore/program/prg_function_item.h"

#include <cstring>
#include <vector>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/program/prg_parameter_list.h"
#include "backup/memstore/tokens/tok_errors.h"

using namespace memstore;

int PrgStoreFunctionItem(const char* folder, const char* name, const char* parameters, const char* body,
                         int parameterLength, int bodyLength, uint32_t attribute, int acceptReserved) {
  if (parameterLength < 0 || bodyLength < 0 || (parameterLength > 0 && parameters == nullptr) ||
      (bodyLength > 0 && body == nullptr)) {
    return kTokErrArgument;
  }
  std::vector<char> list(static_cast<size_t>(parameterLength) + 1, 0);
  int status = PrgParseParameterList(parameters, parameterLength, list.data());
  // The parser empties its output on an error, so the raw text is copied in to replace it.
  if (status == kTokErrReservedName && acceptReserved != 0) {
    std::memcpy(list.data(), parameters, static_cast<size_t>(parameterLength));
    list[static_cast<size_t>(parameterLength)] = 0;
    status = kTokOk;
  }
  if (status != kTokOk) return status;
  // Measured anew because a list of blanks comes back empty, whatever parameterLength says.
  const auto listLength = static_cast<uint32_t>(std::strlen(list.data()));
  const uint32_t areaLength = listLength + 1 + static_cast<uint32_t>(bodyLength) + 1;
  // Rounds up to a multiple of 4: list "A,B" and a 5-byte body give area 10, and (16 + 10 + 3) &
  // ~3 = 28.
  const uint32_t size = (16 + areaLength + 3) & ~3u;
  std::vector<uint8_t> item(size, 0);
  StoreLe32(item.data() + 4, areaLength);
  StoreLe32(item.data() + 8, 3);
  StoreLe32(item.data() + 12, attribute);
  std::memcpy(item.data() + 16, list.data(), listLength);
  if (bodyLength > 0) std::memcpy(item.data() + 16 + listLength + 1, body, static_cast<size_t>(bodyLength));
  return McsWriteItem(folder, name, kItemTypeFunction, size, item.data());
}
