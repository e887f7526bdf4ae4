// Conversion of stored expressions between the PC and calculator byte
// orders, and the converter the memory store calls for expression data.
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/stored/cas_stored_expr_internal.h"
#include "backup/algebra/kernel/engine/engine.h"

CasErrorCode CasConvertStoredExpr(std::uint8_t* buffer, std::uint32_t bufferBytes, int direction) {
  const bool fromCalculator = direction == 1;
  const int oldSwap = CasSetStoreSwap(fromCalculator ? 1 : 0);
  // The converted bytes are built aside: a failure half way must not leave
  // a buffer that is neither form.
  std::vector<std::uint8_t> converted;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* tree = CasReadStoredExpr(buffer, bufferBytes);
    const std::uint16_t sizeWord = CasReadStoredExprSize(buffer);
    CasSetStoreSwap(fromCalculator ? 0 : 1);
    converted.assign(sizeWord, 0);
    CasWriteStoredExpr(&tree, converted.data(), sizeWord);
    CasFreeTree(tree);
  });
  CasSetStoreSwap(oldSwap);
  if (code != kCasOk) {
    if (CasErrorDepth() > 0) CasRaiseError(code);
    CasResetPool();
    return code;
  }
  std::memcpy(buffer, converted.data(), converted.size());
  return kCasOk;
}

namespace cas {

int ConvertStoredExprData(std::uint8_t* data, std::uint32_t size, int direction) {
  if (CurrentEngine() == nullptr || data == nullptr || size < 2) return 0;
  // Refuse malformed bytes before the engine is involved, so that a refusal
  // never costs the pool its contents.
  const bool fromCalculator = direction == 1;
  const std::uint16_t sizeWord = stored::Load16(data, fromCalculator);
  if (sizeWord < 2 || sizeWord > size) return 0;
  if (CheckStoredRecords(data + 2, data + sizeWord, fromCalculator, nullptr) != kCasOk) return 0;
  // Under a frame of our own a failure (pool full, a break) comes back here
  // instead of resetting a pool that other work may be using.
  const CasErrorCode code = RunGuarded([&] { CasConvertStoredExpr(data, size, direction); });
  return code == kCasOk ? 1 : 0;
}

}  // namespace cas
