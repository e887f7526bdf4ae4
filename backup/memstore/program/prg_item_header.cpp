/*
 * Reads and checks the headers of program and function items and gives access to single header
 * words. TokParseProgramHeader does the checking on plain bytes; TokFunctionKind and
 * TokFunctionBodyExtent look the item up and rely on it. The word readers share FindWord, which
 * checks the size but not the item type.
 */
#include "backup/memstore/program/prg_item_header.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/tokens/tok_errors.h"

using namespace memstore;

namespace {

// Offset of the NUL that ends the text starting at `from`, within `limit`
// bytes of data; -1 when there is none.
int64_t FindNul(const uint8_t* data, uint32_t from, uint32_t limit) {
  // `limit` is an end offset, not a count, and must not be below `from`. An empty range finds
  // nothing and gives -1.
  const void* nul = std::memchr(data + from, 0, limit - from);
  return nul == nullptr ? -1 : static_cast<const uint8_t*>(nul) - data;
}

int FindWord(const char* folder, const char* name, uint32_t offset, uint8_t** at) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // The whole word must fit: reading offset 12 needs an item of at least 16 bytes.
  if (McsFindItem(folder, name, nullptr, nullptr, &data, &size) != 0 || size < offset + 4) return kTokErrItem;
  *at = data + offset;
  return kTokOk;
}

}  // namespace

int TokParseProgramHeader(const uint8_t* data, uint32_t size, uint8_t type, const char** parameterText,
                          const char** text, int* kindCode) {
  // Outputs are reset before any check, so each error return leaves null cursors and
  // kProgramKindNoText.
  if (parameterText != nullptr) *parameterText = nullptr;
  if (text != nullptr) *text = nullptr;
  if (kindCode != nullptr) *kindCode = kProgramKindNoText;
  if (data == nullptr || (type != kItemTypeProgram && type != kItemTypeFunction) || size < 12) {
    return kTokErrNotProgram;
  }
  const uint32_t sourceLength = LoadLe32(data);
  const uint32_t kindWord = LoadLe32(data + 8);
  int kind = kProgramKindNoText;
  uint32_t textStart = 12;
  uint32_t textEnd = 0;
  switch (kindWord) {
    case 0:
      kind = kProgramKindWord0;
      break;
    case 1:
      // Kind word 1 with source length 0 counts as no text and succeeds below without a search for
      // a parameter list.
      kind = sourceLength == 0 ? kProgramKindNoText : kProgramKindPlain;
      break;
    case 2:
      kind = kProgramKindWord2;
      break;
    case 3:
      kind = kProgramKindExpression;
      textStart = 16;
      break;
    default:
      kind = kProgramKindNoText;
      break;
  }
  if (kind == kProgramKindNoText) {
    if (kindCode != nullptr) *kindCode = kind;
    return kTokOk;
  }
  if (kind == kProgramKindExpression) {
    if (size < 16) return kTokErrNotProgram;
    const uint32_t areaLength = LoadLe32(data + 4);
    // Compared by subtraction because 16 + areaLength could wrap: 0xFFFFFFF8 + 16 is 8 in 32 bits
    // and would pass. The size check before it keeps size - 16 from wrapping in turn.
    if (areaLength > size - 16) return kTokErrNotProgram;
    textEnd = 16 + areaLength;
  } else {
    if (sourceLength > size - 12) return kTokErrNotProgram;
    textEnd = 12 + sourceLength;
  }
  // Searches the declared area only, so a NUL in the padding or the compiled area cannot end the
  // parameter list. An area of length 0 has no NUL and is refused.
  const int64_t nul = FindNul(data, textStart, textEnd);
  if (nul < 0) return kTokErrNotProgram;
  if (parameterText != nullptr) *parameterText = reinterpret_cast<const char*>(data + textStart);
  if (text != nullptr) *text = reinterpret_cast<const char*>(data + nul + 1);
  if (kindCode != nullptr) *kindCode = kind;
  return kTokOk;
}

int TokFunctionKind(const char* folder, const char* name, const char** parameterText, const char** text,
                    int* kindCode) {
  uint8_t type = 0;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // The parser is not reached for a missing item, so the outputs are cleared here to match its
  // error returns.
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0) {
    if (parameterText != nullptr) *parameterText = nullptr;
    if (text != nullptr) *text = nullptr;
    if (kindCode != nullptr) *kindCode = kProgramKindNoText;
    return kTokErrItem;
  }
  return TokParseProgramHeader(data, size, type, parameterText, text, kindCode);
}

int TokReadItemWord8(const char* folder, const char* name, uint32_t* word) {
  uint8_t* at = nullptr;
  if (FindWord(folder, name, 8, &at) != kTokOk) return kTokErrItem;
  if (word != nullptr) *word = LoadLe32(at);
  return kTokOk;
}

int TokReadItemWord12(const char* folder, const char* name, uint32_t* word) {
  uint8_t* at = nullptr;
  if (FindWord(folder, name, 12, &at) != kTokOk) return kTokErrItem;
  if (word != nullptr) *word = LoadLe32(at);
  return kTokOk;
}

int TokWriteItemWord12(const char* folder, const char* name, uint32_t word) {
  uint8_t bytes[4];
  StoreLe32(bytes, word);
  // The change goes through McsWriteItemBytes, not through a pointer into the item; any non-zero
  // status becomes kTokErrItem.
  return McsWriteItemBytes(folder, name, 12, 4, bytes) == 0 ? kTokOk : kTokErrItem;
}

int TokFunctionBodyExtent(const char* folder, const char* name, uint32_t* bodyOffset, uint32_t* bodyLength) {
  uint8_t type = 0;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0) return kTokErrItem;
  const char* parameters = nullptr;
  int kind = 0;
  if (TokParseProgramHeader(data, size, type, &parameters, nullptr, &kind) != kTokOk ||
      kind != kProgramKindExpression) {
    return kTokErrItem;
  }
  // strlen stays inside the item because the parser has already found this NUL within the text
  // area.
  const auto parameterLength = static_cast<uint32_t>(std::strlen(parameters));
  if (bodyOffset != nullptr) *bodyOffset = parameterLength + 17;
  // The length counts the body's closing NUL. With parameters "A,B" and area length 10, the offset
  // is 20 and the length 10 - 4 = 6: five token bytes and the NUL. The subtraction cannot wrap,
  // since the area holds at least the list and its NUL.
  if (bodyLength != nullptr) *bodyLength = LoadLe32(data + 4) - (parameterLength + 1);
  return kTokOk;
}
