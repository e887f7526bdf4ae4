// libFuzzer target: any bytes as a stored expression, the first byte
// choosing the form (bit 0: calculator form). The reader must take it or
// refuse it with 156 within the given length; a tree it takes must write
// back to bytes that read to the same records, and must convert to the
// other form and back to those records. A refused conversion must leave the
// buffer as it was. The sanitizers report any access outside the buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

cas::Engine& TheFuzzEngine() {
  static cas::Engine engine;
  return engine;
}

// The PC-form bytes of the tree read from bytes in the given form, or empty
// when reading raised (code in *code).
std::vector<std::uint8_t> Normalised(const std::vector<std::uint8_t>& bytes, bool calculatorForm,
                                     CasErrorCode* code) {
  std::vector<std::uint8_t> out;
  *code = cas::RunGuarded([&] {
    CasSetStoreSwap(calculatorForm ? 1 : 0);
    CasNode* tree = CasReadStoredExpr(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    CasSetStoreSwap(0);
    const std::uint16_t size = CasStoredExprSize(tree);
    out.assign(size, 0);
    CasWriteStoredExpr(&tree, out.data(), size);
    CasFreeTree(tree);
  });
  CasSetStoreSwap(0);
  if (*code != kCasOk) out.clear();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 70000) return 0;
  TheFuzzEngine();
  CasResetPool();
  const bool calculatorForm = (data[0] & 1) != 0;
  // Exactly the input, so a read past its end is caught.
  std::vector<std::uint8_t> bytes(data + 1, data + size);

  CasErrorCode code = 0;
  const std::vector<std::uint8_t> pc = Normalised(bytes, calculatorForm, &code);
  if (code != kCasOk && code != kCasErrInternal && code != kCasErrMemory && code != kCasErrStack)
    FuzzFail("reader raised an unexpected code");

  // Read as a variable's value: a tree, a refusal with 156, or an error the
  // release of held forms raises through the frames.
  if (!calculatorForm) {
    CasErrorCode valueCode = kCasOk;
    cas::RunGuarded([&] {
      CasNode* value = CasNodeFromStoredValue(bytes.data(), 18, static_cast<std::uint32_t>(bytes.size()), 0,
                                              &valueCode);
      if (value == nullptr && valueCode != kCasErrInternal) FuzzFail("a refused value has an unexpected code");
      CasFreeTree(value);
    });
  }

  std::vector<std::uint8_t> converted = bytes;
  const CasErrorCode convertCode = CasConvertStoredExpr(
      converted.data(), static_cast<std::uint32_t>(converted.size()), calculatorForm ? 1 : 0);
  if (convertCode != kCasOk) {
    if (converted != bytes) FuzzFail("a refused conversion changed the buffer");
    if (code == kCasOk && convertCode == kCasErrInternal) FuzzFail("a readable expression was refused as malformed");
    return 0;
  }
  if (code != kCasOk) FuzzFail("an unreadable expression converted");
  CasErrorCode again = 0;
  if (Normalised(converted, !calculatorForm, &again) != pc || again != kCasOk)
    FuzzFail("the converted expression reads differently");
  if (CasConvertStoredExpr(converted.data(), static_cast<std::uint32_t>(converted.size()),
                           calculatorForm ? 0 : 1) != kCasOk)
    FuzzFail("the converted expression does not convert back");
  if (Normalised(converted, calculatorForm, &again) != pc || again != kCasOk)
    FuzzFail("the round trip reads differently");
  return 0;
}
