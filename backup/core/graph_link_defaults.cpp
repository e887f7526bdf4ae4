/*
 * Turns sequence numbers, function numbers and kinds into item names and deletes those items from
 * folder "system", and builds sheet names from the current language's message. No state is kept
 * between calls, so the resets may call these in any order.
 */
#include "backup/core/graph_link_defaults.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

constexpr int kSheetMessage = 774;

int DeleteNumbered(const char* prefix, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%d", prefix, n);
  return McsDeleteItem("system", name);
}

}  // namespace

int GraphDeleteFunction(int n) {
  int status = 0;
  for (const char* prefix : {"y", "x", "r", "xt", "yt"}) status = DeleteNumbered(prefix, n);
  return status;
}

int Graph3DDeleteFunction(int n) { return DeleteNumbered("z", n); }

void GraphSheetName(int n, char* buffer) {
  const char* sheet = SysMessageText(kSheetMessage);
  std::snprintf(buffer, 16, "%s%d", sheet == nullptr ? "" : sheet, n);
}

int SeqResetFunction(int n, int kind, int storeFlag) {
  (void)storeFlag;
  if (n < 1 || n > 3) return 16;
  uint16_t code = 0;
  if (kind == 3136 || kind == 3137) {
    // Each sequence owns a block of five codes: n = 2 gives 0xE437 + 5 = 0xE43C here, and the next
    // kind pair sits one code higher.
    code = static_cast<uint16_t>(0xE437 + 5 * (n - 1));
  } else if (kind == 3138 || kind == 3139) {
    code = static_cast<uint16_t>(0xE438 + 5 * (n - 1));
  } else if (kind == 3140) {
    code = static_cast<uint16_t>(0xE455 + (n - 1));
  } else {
    return 16;
  }
  const char name[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
  return McsDeleteItem("system", name);
}
