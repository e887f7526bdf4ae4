// Graph function items: names, relations, the checked finder, deletion and
// storing.

#include "backup/apps/graph/editor/graph_function_items.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/tokens/tok_graph_function.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

constexpr std::uint32_t kHeaderBytes = 16;
// The attribute word fills the last four of the 16 header bytes. GraphAttrWord gives its layout.
constexpr std::uint32_t kAttrOffset = 12;

// The relation is not part of the name: y=, y> and y<= of function 3 all live in the item y3, and
// only the attribute word tells them apart.
const char* PrefixOf(int kind) {
  switch (kind) {
    case kPlotY: case kPlotYGreater: case kPlotYLess: case kPlotYGreaterEq: case kPlotYLessEq: return "y";
    case kPlotParam: return "xt";
    case kPlotR: return "r";
    case kPlotX: case kPlotXGreater: case kPlotXLess: case kPlotXGreaterEq: case kPlotXLessEq: return "x";
    default: return nullptr;
  }
}

void Name(char out[12], const char* prefix, int n) { std::snprintf(out, 12, "%s%d", prefix, n); }

// The body of a well-formed 2D graph function item, or null: a kind of
// 3123..3134 and a style of 0..5.
const char* CheckedBody(const char* name, GraphFunctionAttr* attr) {
  GraphFunctionAttr a;
  const char* body = GraphFunctionItemBody(name, &a);
  // The range test relies on the plot kinds being numbered without gaps. The caller's attr is
  // written only after the item has passed.
  if (body == nullptr || a.kind < kPlotY || a.kind > kPlotXLessEq || a.lineStyle >= kGraphLineStyles) return nullptr;
  if (attr != nullptr) *attr = a;
  return body;
}

// Tries every name even if one deletion fails. The status returned is that of the last prefix in
// the list.
int DeleteNames(int n, std::initializer_list<const char*> prefixes) {
  int status = 0;
  for (const char* prefix : prefixes) {
    char name[12];
    Name(name, prefix, n);
    status = McsDeleteItem("system", name);
  }
  return status;
}

// Reads, changes and writes back the attribute word, so bits outside the mask survive. If the read
// fails nothing is written.
int UpdateWord(const char* name, std::uint32_t mask, std::uint32_t bits) {
  std::uint32_t word = 0;
  const int status = TokReadItemWord12("system", name, &word);
  if (status != 0) return status;
  return TokWriteItemWord12("system", name, (word & ~mask) | (bits & mask));
}

// The name of the first stored item of function n among y, x, r, xt.
bool StoredName(int n, char out[12]) {
  // The same order as in GraphFindFunction, so both pick the same item when several exist. A lone
  // yt item is not found here.
  for (const char* prefix : {"y", "x", "r", "xt"}) {
    Name(out, prefix, n);
    if (CheckedBody(out, nullptr) != nullptr) return true;
  }
  return false;
}

}  // namespace

// Behind the header come two zero-terminated strings, the variables and the body. The result
// points into the stored item and is not a copy. attr must not be null, and it is left alone on
// failure.
const char* GraphFunctionItemBody(const char* name, GraphFunctionAttr* attr) {
  std::uint32_t size = 0;
  const std::uint8_t* data = GraphItemDataOfType("system", name, memstore::kItemTypeFunction, kHeaderBytes + 1, &size);
  if (data == nullptr) return nullptr;
  std::uint32_t word = 0;
  std::memcpy(&word, data + kAttrOffset, sizeof word);
  const char* start = reinterpret_cast<const char*>(data + kHeaderBytes);
  const char* end = reinterpret_cast<const char*>(data + size);
  const char* variablesEnd = static_cast<const char*>(std::memchr(start, '\0', static_cast<std::size_t>(end - start)));
  if (variablesEnd == nullptr) return nullptr;
  const char* body = variablesEnd + 1;
  // Both terminators must lie inside the item, so callers can treat the body as a C string. An
  // empty body is accepted.
  if (body >= end || std::memchr(body, '\0', static_cast<std::size_t>(end - body)) == nullptr) return nullptr;
  *attr = GraphAttrFromWord(word);
  return body;
}

// Kind in bits 0-15, style in bits 16-23, selected in bits 24-31. Kind 3127 (0x0C37) with style 2,
// selected, gives 0x01020C37.
std::uint32_t GraphAttrWord(const GraphFunctionAttr& attr) {
  return static_cast<std::uint32_t>(attr.kind) | (static_cast<std::uint32_t>(attr.lineStyle) << 16) |
         (static_cast<std::uint32_t>(attr.selected) << 24);
}

GraphFunctionAttr GraphAttrFromWord(std::uint32_t word) {
  GraphFunctionAttr attr;
  attr.kind = static_cast<std::uint16_t>(word & 0xFFFF);
  attr.lineStyle = static_cast<std::uint8_t>((word >> 16) & 0xFF);
  attr.selected = static_cast<std::uint8_t>(word >> 24);
  return attr;
}

void GraphFunctionVarName(char out[12], int kind, int n) {
  const char* prefix = PrefixOf(kind);
  if (prefix == nullptr) {
    out[0] = '\0';
    return;
  }
  // Number 0 asks for the bare prefix, such as "y" instead of "y0".
  if (n == 0) {
    std::snprintf(out, 12, "%s", prefix);
  } else {
    Name(out, prefix, n);
  }
}

// Appends to text, which must be terminated and have room for two more bytes and the terminator.
// An unknown kind adds nothing.
void GraphFunctionRelation(char* text, int kind) {
  const char* relation = nullptr;
  switch (kind) {
    case kPlotY: case kPlotParam: case kPlotR: case kPlotX: relation = "="; break;
    case kPlotYGreater: case kPlotXGreater: relation = ">"; break;
    case kPlotYLess: case kPlotXLess: relation = "<"; break;
    case kPlotYGreaterEq: case kPlotXGreaterEq: relation = "\xEE\x13"; break;
    case kPlotYLessEq: case kPlotXLessEq: relation = "\xEE\x12"; break;
    default: return;
  }
  std::strcat(text, relation);
}

int GraphFindFunction(int n, const char** body1, const char** body2, GraphFunctionAttr* attr) {
  *body1 = nullptr;
  *body2 = nullptr;
  GraphFunctionAttr found;
  bool wasXt = false;
  bool any = false;
  for (const char* prefix : {"y", "x", "r", "xt"}) {
    char name[12];
    Name(name, prefix, n);
    const char* body = CheckedBody(name, &found);
    if (body != nullptr) {
      *body1 = body;
      any = true;
      wasXt = std::strcmp(prefix, "xt") == 0;
      break;
    }
  }
  // A y, x or r function is complete with one body. Only after xt, or when none of the four was
  // found, is the yt part looked up.
  if (any && !wasXt) {
    if (attr != nullptr) *attr = found;
    return 1;
  }
  char yt[12];
  Name(yt, "yt", n);
  // If both parts exist, the attributes of yt replace those of xt in found. A missing yt leaves
  // them as they were.
  if (const char* body = CheckedBody(yt, &found); body != nullptr) {
    *body2 = body;
    any = true;
  }
  if (any) {
    if (attr != nullptr) *attr = found;
    return 1;
  }
  if (attr != nullptr) *attr = GraphFunctionAttr{};
  return 0;
}

int GraphDeleteYXR(int n) { return DeleteNames(n, {"y", "x", "r"}); }
// Keeps yt, so that storing the first part of a parametric function does not cost its second part.
// GraphDeleteForYt keeps xt for the same reason.
int GraphDeleteForXt(int n) { return DeleteNames(n, {"y", "x", "r", "xt"}); }
int GraphDeleteForYt(int n) { return DeleteNames(n, {"y", "x", "r", "yt"}); }

// Empty text returns 0 and leaves the stored items as they are. An unknown kind returns 16, and a
// text that does not convert returns the converter's status with the place reached in position.
int GraphStoreFunction(int n, int kind, int secondPart, const char* text, int lineStyle, int selected,
                       int* position) {
  int local = 0;
  if (position == nullptr) position = &local;
  *position = 0;
  if (text == nullptr || text[0] == '\0') return 0;
  char name[12];
  GraphFunctionVarName(name, kind, n);
  if (name[0] == '\0') return 16;
  // For a parametric function 3 this turns "xt3" into "yt3".
  if (secondPart != 0) name[0] = 'y';
  // Convert first: a text that does not convert must not cost the old item.
  std::vector<char> tokens(kTokLineBytes, '\0');
  int consumed = 0;
  // The tokens are only a test and are dropped: TokStoreFunction below gets the text itself.
  const int converted = TokTextToTokens(text, tokens.data(), nullptr, &consumed);
  if (converted != 0) {
    *position = consumed;
    return converted;
  }
  GraphFunctionAttr attr;
  attr.kind = static_cast<std::uint16_t>(kind);
  attr.lineStyle = static_cast<std::uint8_t>(lineStyle);
  attr.selected = static_cast<std::uint8_t>(selected != 0 ? 1 : 0);
  if (secondPart != 0) {
    GraphDeleteForYt(n);
  } else {
    GraphDeleteForXt(n);
  }
  return TokStoreFunction("system", name, TokFunctionVariable(name), text, GraphAttrWord(attr), position);
}

namespace {

// Writes the masked bits into the function's own item and, for a
// parametric function only, into its yt part: a yt item left beside a y, x
// or r function belongs to no function and keeps its word.
int UpdateFunctionWords(int n, std::uint32_t mask, std::uint32_t bits) {
  char name[12];
  char yt[12];
  Name(yt, "yt", n);
  const bool own = StoredName(n, name);
  const bool parametric = !own || std::strncmp(name, "xt", 2) == 0;
  // 48 is returned when neither an own item nor a yt part is found. If both are updated, the
  // status of yt is the one returned.
  int status = 48;
  if (own) status = UpdateWord(name, mask, bits);
  if (parametric && CheckedBody(yt, nullptr) != nullptr) status = UpdateWord(yt, mask, bits);
  return status;
}

}  // namespace

int GraphSetSelected(int n, int selected) {
  return UpdateFunctionWords(n, 0xFF000000u, selected != 0 ? 0x01000000u : 0u);
}

// The style is not checked here, but CheckedBody rejects items whose style is above 5, so callers
// must stay within 0 to 5.
int GraphSetLineStyle(int n, int style) {
  return UpdateFunctionWords(n, 0x00FF0000u, static_cast<std::uint32_t>(style & 0xFF) << 16);
}

// Replaces only the low 16 bits, so style and selection stay. A yt part is not touched.
int GraphSetKind(int n, int kind) {
  char name[12];
  if (!StoredName(n, name)) return 48;
  return UpdateWord(name, 0x0000FFFFu, static_cast<std::uint32_t>(kind) & 0xFFFFu);
}
