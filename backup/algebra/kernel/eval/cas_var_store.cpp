// Results written back to the memory store: expression items and the
// "Answer" text of the work folder.
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_var_resolve.h"

namespace {

constexpr char kWorkFolder[] = "@APLWORK";
constexpr char kAnswerItem[] = "Answer";

// The failure cases are the characters '2', '4' and '5' (50, 52 and 53 in ASCII), not small
// numbers: a status of 2 lands in the default and reports kCasErrMemory.
CasErrorCode WriteStatusCode(int status) {
  switch (status) {
    case 0:
      return kCasOk;
    case '2':
    case '4':
    case '5':
      return kCasErrLocked;
    default:
      return kCasErrMemory;
  }
}

}  // namespace

// Type 18 is the type CasNodeFromStoredValue reads back as a stored expression.
CasErrorCode CasWriteExprItem(const std::uint8_t* data, const char* folder, const char* name, std::uint32_t size) {
  if (data == nullptr || name == nullptr) return kCasErrMemory;
  return WriteStatusCode(McsWriteItem(folder != nullptr ? folder : "", name, 18, size, data));
}

CasErrorCode CasStoreExprVariable(const std::uint8_t* data, const char* name, std::uint32_t size) {
  if (data == nullptr || name == nullptr) return kCasErrMemory;
  char folder[9] = {};
  char item[9] = {};
  // An 8-character name fills the copy without a terminator; the ninth byte, zeroed above, ends
  // it.
  std::strncpy(item, name, 8);
  // Any other outcome of the lookup, including a variable found elsewhere, writes to the current
  // folder instead.
  if (McsFindVariable(folder, item, nullptr, nullptr, nullptr, nullptr) == kVarFoundInLocal)
    return CasWriteExprItem(data, folder, item, size);
  char current[9] = {};
  if (memstore::CurrentFolderName(current) != 0) return kCasErrMemory;
  return CasWriteExprItem(data, current, name, size);
}

int CasLoadAnswerText(char* buffer, std::uint32_t bufferBytes) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // Looked up before the buffer is checked, so a missing item gives -1 even when there is no
  // buffer.
  if (McsFindItem(kWorkFolder, kAnswerItem, &type, nullptr, &data, &size) != 0) return -1;
  if (buffer == nullptr || bufferBytes == 0) return kCasErrMemory;
  const void* zero = std::memchr(data, 0, size);
  const std::uint32_t length =
      zero != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - data) : size;
  // Equality fails too, because the terminator needs a byte: an 8-byte buffer takes at most 7
  // characters. Longer text is refused and leaves an empty string, never a cut one.
  if (length >= bufferBytes) {
    buffer[0] = '\0';
    return kCasErrMemory;
  }
  std::memcpy(buffer, data, length);
  buffer[length] = '\0';
  return 0;
}

int CasStoreAnswerText(const char* text) {
  if (text == nullptr) text = "";
  McsDeleteItem(kWorkFolder, kAnswerItem);
  const std::size_t length = std::strlen(text);
  // Pads to a multiple of four with at least one zero at the end: 3 characters take 4 bytes, 4
  // take 8, and an empty text takes 4.
  std::vector<char> data((length / 4 + 1) * 4, '\0');
  std::memcpy(data.data(), text, length);
  return McsWriteItem(kWorkFolder, kAnswerItem, 5, static_cast<std::uint32_t>(data.size()), data.data());
}
