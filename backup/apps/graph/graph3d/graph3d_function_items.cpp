/*
 * Turns a surface number into an item name and works on that item: finding, storing, picking the
 * selected one and changing its selected flag. Reading and selecting both go through
 * Graph3DFindFunction, so an item of another kind or line style is neither returned nor altered by
 * them. Storing replaces the item whole, while selecting rewrites its attribute word in place.
 */
#include "backup/apps/graph/graph3d/graph3d_function_items.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "backup/core/graph_link_defaults.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/tokens/tok_graph_function.h"
#include "backup/memstore/tokens/tok_statement.h"

void Graph3DFunctionName(char out[12], int n) { std::snprintf(out, 12, "z%d", n); }

int Graph3DFindFunction(int n, const char** body, GraphFunctionAttr* attr) {
  *body = nullptr;
  // On a miss only the selected byte is reset; the caller's other attribute fields keep their old
  // values.
  if (attr != nullptr) attr->selected = 0;
  char name[12];
  Graph3DFunctionName(name, n);
  GraphFunctionAttr a;
  const char* text = GraphFunctionItemBody(name, &a);
  if (text == nullptr || a.kind != 0 || a.lineStyle != 0) return 0;
  *body = text;
  if (attr != nullptr) *attr = a;
  return 1;
}

int Graph3DStoreFunction(int n, const char* text, int selected, int* position) {
  int local = 0;
  if (position == nullptr) position = &local;
  *position = 0;
  if (text == nullptr || text[0] == '\0') return 0;
  if (n < 1 || n > kGraphFunctionCount) return 16;
  // Convert first: a text that does not convert must not cost the old item.
  std::vector<char> tokens(kTokLineBytes, '\0');
  int consumed = 0;
  const int converted = TokTextToTokens(text, tokens.data(), nullptr, &consumed);
  if (converted != 0) {
    *position = consumed;
    return converted;
  }
  char name[12];
  Graph3DFunctionName(name, n);
  GraphFunctionAttr attr;
  attr.selected = static_cast<std::uint8_t>(selected != 0 ? 1 : 0);
  Graph3DDeleteFunction(n);
  return TokStoreFunction("system", name, TokFunctionVariable(name), text, GraphAttrWord(attr), position);
}

int Graph3DFirstSelected(int sheet) {
  if (sheet < 0 || sheet > 4) return 0;
  // Sheet 2, for example, covers z41 to z60; if several are selected, the lowest number wins.
  for (int n = 1 + 20 * sheet; n <= 20 + 20 * sheet; ++n) {
    const char* body = nullptr;
    GraphFunctionAttr attr;
    if (Graph3DFindFunction(n, &body, &attr) == 1 && attr.selected != 0) return n;
  }
  return 0;
}

int Graph3DSetSelected(int n, int selected) {
  const char* body = nullptr;
  if (Graph3DFindFunction(n, &body, nullptr) != 1) return 48;
  char name[12];
  Graph3DFunctionName(name, n);
  std::uint32_t word = 0;
  if (const int status = TokReadItemWord12("system", name, &word); status != 0) return status;
  // Only the top byte changes: 0x00000005 becomes 0x01000005 when selected, and deselecting gives
  // 0x00000005 again.
  word = (word & 0x00FFFFFFu) | (selected != 0 ? 0x01000000u : 0u);
  return TokWriteItemWord12("system", name, word);
}
