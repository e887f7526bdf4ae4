#include "backup/program/prg_body.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_status_error.h"

namespace {

// Padding after the copy: a lead byte at the very end may take one more
// byte, and every scan stops at a NUL.
constexpr std::size_t kPadding = 8;

const PrgBody*& Running() {
  static const PrgBody* body = nullptr;
  return body;
}

}  // namespace

const PrgBody* PrgRunningBody() { return Running(); }
void PrgSetRunningBody(const PrgBody* body) { Running() = body; }

int PrgLoadBody(const char* folder, const char* name, std::uint8_t type, PrgBody* body) {
  char f[9] = {};
  char n[9] = {};
  std::memcpy(f, folder, strnlen(folder, 8));
  std::memcpy(n, name, strnlen(name, 8));
  if (f[0] == 0)
    if (const int status = McsResolveReadFolder(f, n); status != 0) return PrgMcsStatusToError(status);
  std::uint8_t itemType = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (const int status = McsFindItem(f, n, &itemType, nullptr, &data, &size); status != 0)
    return PrgMcsStatusToError(status);
  if (itemType != type) return prg::kDataType;
  if (size < 12) return prg::kException;
  const std::uint32_t word0 = memstore::LoadLe32(data);
  const std::uint32_t word1 = memstore::LoadLe32(data + 4);
  const std::uint32_t kind = memstore::LoadLe32(data + 8);
  // Never compiled, or a function defined by an expression (which the
  // engine expands itself).
  if (word1 == 0 || kind == 3) return prg::kException;
  if (word0 > size - 12 || word1 > size - 12 - word0) return prg::kException;
  const std::uint32_t compiledStart = 12 + word0;
  const std::uint32_t compiledEnd = compiledStart + word1;
  const void* nul = std::memchr(data + compiledStart, 0, word1);
  if (nul == nullptr) return prg::kException;
  const auto bodyOffset = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - data) + 1;
  // The compiled area ends with the end mark (0xFF may also be a byte of
  // a jump operand, so the mark is found by its place, not by searching).
  if (bodyOffset >= compiledEnd || data[compiledEnd - 1] != 0xFF) return prg::kException;

  std::memcpy(body->folder, f, 9);
  std::memcpy(body->name, n, 9);
  body->type = itemType;
  body->data.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  body->data.resize(size + kPadding, 0);
  body->size = size;
  body->word0 = word0;
  body->kindWord = kind;
  body->parameterOffset = compiledStart;
  body->bodyOffset = bodyOffset;
  body->endOffset = compiledEnd - 1;
  return 0;
}
