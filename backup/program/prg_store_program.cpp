/*
 * Turns a body and a parameter text into a stored item, by one of two paths chosen from the kind
 * code. Functions must be a single statement and go to TokStoreFunction, with any earlier item
 * backed up in the work folder. Everything else is built as a byte image, written and, unless it
 * is plain text, compiled; this happens first in the work folder, so a body that does not compile
 * leaves the existing item alone. Both paths use the target's own name in the work folder and
 * delete that entry afterwards.
 */
#include "backup/program/prg_store_program.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "backup/memstore/program/prg_compile.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/store/mcs_memory_info.h"
#include "backup/memstore/text/char_class.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_status_error.h"

namespace {

constexpr char kStoreProgramWorkFolder[] = "@APLWORK";
constexpr std::uint8_t kEndMark = 0xFF;
constexpr std::uint8_t kFiller = 0x11;
constexpr std::uint32_t kHeaderBytes = 12;
constexpr int kInsideFunction = 42;
constexpr int kConversionRefused = 75;
constexpr char kLineBreak = 13;

std::uint32_t DownTo4(std::uint32_t n) { return n & ~3U; }
std::uint32_t UpTo4(std::uint32_t n) { return (n + 3U) & ~3U; }

// Calculator text: a lead byte carries its trail byte with it, so only a
// lone ':' or line break separates statements.
bool SeveralStatements(const char* body) {
  // A lead byte at the very end of the text has no trail byte, so the test on p[1] keeps the loop
  // from stepping over the closing NUL.
  for (const char* p = body; *p != '\0'; ++p) {
    const auto c = static_cast<std::uint8_t>(*p);
    if (*p == ':' || *p == kLineBreak) return true;
    if (TxtIsLeadByte(c) && p[1] != '\0') ++p;
  }
  return false;
}

// The item as writing it leaves it before conversion: a text area of the
// parameter text (or one NUL), the body (or one NUL) and the end mark, then
// filler to a size that the body alone fixes, grown in whole words only
// when the parameter text does not fit the filler.
std::vector<std::uint8_t> ItemImage(std::uint32_t kindWord, const char* body, std::uint32_t bodyLen,
                                    const char* parameters, std::uint32_t paramLen) {
  const std::uint32_t n = bodyLen != 0 ? bodyLen : 1;
  const std::uint32_t p = paramLen != 0 ? paramLen : 1;
  const std::uint32_t created = DownTo4(n) + 16;
  // The filler is 0 to 3 bytes. With a body of 6 and parameters of 5, created is 20 and filler is
  // 1, so the item grows by UpTo4(4) to 24, exactly 12 + 5 + 6 + 1.
  const std::uint32_t filler = created - (kHeaderBytes + n + 1);
  const std::uint32_t size = created + (p > filler ? UpTo4(p - filler) : 0);
  std::vector<std::uint8_t> item(size, kFiller);
  // The header is three little-endian words: text length including the end mark, code length,
  // which is 0 until the item is compiled, and the kind word.
  memstore::StoreLe32(item.data(), p + n + 1);
  memstore::StoreLe32(item.data() + 4, 0);
  memstore::StoreLe32(item.data() + 8, kindWord);
  std::uint8_t* text = item.data() + kHeaderBytes;
  if (paramLen != 0) std::memcpy(text, parameters, paramLen);
  else text[0] = 0;
  text += p;
  if (bodyLen != 0) std::memcpy(text, body, bodyLen);
  else text[0] = 0;
  text[n] = kEndMark;
  return item;
}

// Leaves the token form alone: the text area goes, the item shrinks by
// whole words and the filler is renewed.
int DropTextArea(const char* folder, const char* name) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (const int status = McsFindItem(folder, name, &type, nullptr, &data, &size); status != 0)
    return PrgMcsStatusToError(status);
  if (size < kHeaderBytes) return prg::kMemory;
  const std::uint32_t textLen = memstore::LoadLe32(data);
  const std::uint32_t codeLen = memstore::LoadLe32(data + 4);
  // Both lengths come from the item, so they are checked by subtraction, which cannot wrap around,
  // before anything is copied by them.
  if (textLen > size - kHeaderBytes || codeLen > size - kHeaderBytes - textLen) return prg::kMemory;
  // Only whole words are removed: a text area of 10 bytes shrinks the item by 8, and the other 2
  // bytes become filler behind the code.
  std::vector<std::uint8_t> item(size - DownTo4(textLen), kFiller);
  memstore::StoreLe32(item.data(), 0);
  // Code length and kind word are carried over unchanged; the code itself moves up to directly
  // follow the header.
  std::memcpy(item.data() + 4, data + 4, 8);
  std::memcpy(item.data() + kHeaderBytes, data + kHeaderBytes + textLen, codeLen);
  // Program items keep their contents against a plain rewrite: the item,
  // just written here, is replaced by delete and write.
  if (const int status = McsDeleteItem(folder, name); status != 0) return PrgMcsStatusToError(status);
  return PrgMcsStatusToError(McsWriteItem(folder, name, type, static_cast<std::uint32_t>(item.size()), item.data()));
}

int WriteItem(const char* folder, const char* name, int kindCode, std::uint32_t kindWord, const char* body,
              std::uint32_t bodyLen, const char* parameters, std::uint32_t paramLen) {
  // An estimate in whole words: a body of 10 and parameters of 5 need 40 bytes.
  const std::uint32_t needed = DownTo4(bodyLen + paramLen + 26);
  std::uint32_t total = 0;
  std::uint32_t used = 0;
  std::uint32_t free = 0;
  McsMemoryInfo(&total, &used, &free);
  std::uint64_t room = free;
  std::uint32_t oldSize = 0;
  const bool replacing = McsFindItem(folder, name, nullptr, nullptr, nullptr, &oldSize) == 0;
  // An existing item is deleted before the write, so its space counts as free. The room test comes
  // before that deletion, so running short of memory leaves the old item in place. The sum is
  // 64-bit and cannot overflow.
  if (replacing) room += oldSize + 20ULL;
  if (room < needed) return prg::kMemory;
  if (replacing)
    if (const int status = McsDeleteItem(folder, name); status != 0) return PrgMcsStatusToError(status);
  const std::vector<std::uint8_t> item = ItemImage(kindWord, body, bodyLen, parameters, paramLen);
  if (const int status =
          McsWriteItem(folder, name, memstore::kItemTypeProgram, static_cast<std::uint32_t>(item.size()), item.data());
      status != 0)
    return PrgMcsStatusToError(status);
  // Kind word 0 is kept as plain text and is not compiled.
  if (kindCode == memstore::kProgramKindWord0) return 0;
  int position = 0;
  if (const int code = TokCompileProgram(folder, name, &position); code != 0) return code;
  if (kindCode == memstore::kProgramKindNoText) return DropTextArea(folder, name);
  return 0;
}

int StoreFunction(const char* folder, const char* name, const char* body, const char* parameters) {
  if (body[0] == '\0') return prg::kSyntax;
  if (SeveralStatements(body)) return kInsideFunction;
  // The copy fails when there is no earlier item, and then there is nothing to put back. The
  // earlier item is restored only when the conversion is refused with 75; the backup is deleted
  // either way.
  const bool kept = McsCopyItem(folder, name, kStoreProgramWorkFolder, name) == 0;
  int position = 0;
  const int code = TokStoreFunction(folder, name, parameters, body, 0, &position);
  if (kept) {
    if (code == kConversionRefused) McsCopyItem(kStoreProgramWorkFolder, name, folder, name);
    McsDeleteItem(kStoreProgramWorkFolder, name);
  }
  return code;
}

}  // namespace

int PrgStoreProgram(const char* folder, const char* name, int kindCode, const char* body, const char* parameters) {
  if (body == nullptr) body = "";
  if (parameters == nullptr) parameters = "";
  char resolvedFolder[9] = {};
  char resolvedName[9] = {};
  if (folder != nullptr) std::strncpy(resolvedFolder, folder, 8);
  if (name != nullptr) std::strncpy(resolvedName, name, 8);
  if (const int status = McsResolveWriteFolder(resolvedFolder, resolvedName); status != 0)
    return PrgMcsStatusToError(status);

  const auto bodyText = static_cast<std::uint32_t>(std::strlen(body));
  const auto paramText = static_cast<std::uint32_t>(std::strlen(parameters));
  // An empty body stores an empty parameter text too.
  const std::uint32_t bodyLen = bodyText != 0 ? bodyText + 1 : 0;
  const std::uint32_t paramLen = bodyText != 0 && paramText != 0 ? paramText + 1 : 0;

  if (kindCode == memstore::kProgramKindWord2 || kindCode == memstore::kProgramKindExpression)
    return StoreFunction(resolvedFolder, resolvedName, body, parameters);
  const std::uint32_t kindWord = kindCode == memstore::kProgramKindWord0 ? 0 : 1;
  // The trial run goes through the same write and compile steps as the real one, so its errors
  // surface before the target is touched.
  if (const int trial =
          WriteItem(kStoreProgramWorkFolder, resolvedName, kindCode, kindWord, body, bodyLen, parameters, paramLen);
      trial != 0) {
    McsDeleteItem(kStoreProgramWorkFolder, resolvedName);
    return trial;
  }
  // The trial item must go before the real write, so that its memory is free again for the room
  // test.
  if (const int status = McsDeleteItem(kStoreProgramWorkFolder, resolvedName); status != 0) return PrgMcsStatusToError(status);
  return WriteItem(resolvedFolder, resolvedName, kindCode, kindWord, body, bodyLen, parameters, paramLen);
}
