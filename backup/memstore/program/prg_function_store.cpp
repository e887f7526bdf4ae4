/*
 * Turns body text into tokens, then passes them to an item writer and sets the attribute word
 * last. Both public entries share one path and differ in the acceptReserved flag, which also
 * decides whether an installed definer is used. The definer is file-wide state, looked up at each
 * store.
 */
#include "backup/memstore/program/prg_function_store.h"

#include <cstring>
#include <vector>

#include "backup/memstore/program/prg_function_item.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_statement.h"

using namespace memstore;

namespace {

// The store's own writer in the definer's shape.
int WriteItem(const char* folder, const char* name, const char* parameters, const char* body, int parameterLength,
              int bodyLength, uint32_t attribute, int editor) {
  return PrgStoreFunctionItem(folder, name, parameters, body, parameterLength, bodyLength, attribute, editor);
}

TokFunctionDefiner definer = nullptr;

int Store(const char* folder, const char* name, const char* parameters, const char* body, uint32_t attribute,
          int* position, int acceptReserved) {
  int ignored = 0;
  int* at = position != nullptr ? position : &ignored;
  *at = 0;
  if (parameters == nullptr) parameters = "";
  std::vector<char> tokens(kTokLineBytes, 0);
  int length = 0;
  int consumed = 0;
  // Conversion comes before any write, so a body that fails to convert leaves an existing item
  // alone.
  const int status = TokTextToTokens(body, tokens.data(), &length, &consumed);
  if (status != kTokOk) {
    *at = consumed;
    return status;
  }
  const int parameterLength = static_cast<int>(std::strlen(parameters));
  *at = consumed + parameterLength + 17;
  // TokStoreFunctionText passes 0 and thus gets WriteItem even while a definer is installed.
  const TokFunctionDefiner write = acceptReserved != 0 && definer != nullptr ? definer : WriteItem;
  const int stored = write(folder, name, parameters, tokens.data(), parameterLength, length, attribute, acceptReserved);
  if (stored != kTokOk) return stored;
  // Sets word 12 whichever writer ran, so the attribute does not depend on an installed definer
  // storing it. A failure here comes after the item was written.
  return TokWriteItemWord12(folder, name, attribute);
}

}  // namespace

void TokSetFunctionDefiner(TokFunctionDefiner given) { definer = given; }

int TokStoreFunctionText(const char* folder, const char* name, const char* parameters, const char* body,
                         uint32_t attribute, int* position) {
  return Store(folder, name, parameters, body, attribute, position, 0);
}

int TokStoreFunction(const char* folder, const char* name, const char* parameters, const char* body,
                     uint32_t attribute, int* position) {
  return Store(folder, name, parameters, body, attribute, position, 1);
}
