// The Sequence editor's stored rows.

#include "backup/apps/graph/sequence/seq_editor_store.h"

#include <cstdint>

#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

// Moves sequence definitions between the text of an editor row and the "system" items of the
// store. A formula goes through the tokeniser into an item of type 5 and comes back through
// SeqQueryDefinition and the expander; a start value goes through the value parser into a 12-byte
// real of type 1. The item name comes from SeqItemName, and an empty name ends a store call with 2
// before anything is written.
constexpr int kSeqEditorMemory = 4;

}  // namespace

std::vector<SeqEditorRowEntry> SeqEditorRows(int kind) {
  std::vector<SeqEditorRowEntry> rows;
  for (int i = 1; i <= 3; ++i) {
    rows.push_back({i, 0});
    switch (kind) {
      case kSeqNext0: rows.push_back({i, 1}); break;
      case kSeqNext1: rows.push_back({i, 2}); break;
      case kSeqTwoTerm0:
        rows.push_back({i, 1});
        rows.push_back({i, 2});
        break;
      case kSeqTwoTerm1:
        rows.push_back({i, 2});
        rows.push_back({i, 3});
        break;
      default: break;
    }
  }
  return rows;
}

int SeqStoreFormulaText(int index, int kind, const std::string& text, int* errorPosition) {
  if (errorPosition != nullptr) *errorPosition = 0;
  char name[3];
  SeqItemName(name, kind, index, 0);
  if (name[0] == '\0') return 2;
  if (text.empty()) {
    SeqDeleteDefinition(index, kind, kind != kSeqExplicit);
    SeqSetSelection(index, kind, 0);
    return 0;
  }
  // The buffer starts zeroed, so the bytes that fill up the last word are zeros: 5 token bytes are
  // written as 8, 3 as 4.
  std::vector<char> tokens(kTokLineBytes, '\0');
  int length = 0;
  int consumed = 0;
  if (const int code = TokTextToTokens(text.c_str(), tokens.data(), &length, &consumed); code != 0) {
    if (errorPosition != nullptr) *errorPosition = consumed;
    return code;
  }
  // The text and its NUL in whole words; the write replaces the old item.
  const std::uint32_t size = static_cast<std::uint32_t>(length + 4) & ~3u;
  return McsWriteItem("system", name, 5, size, tokens.data()) == 0 ? 0 : kSeqEditorMemory;
}

int SeqStoreStartText(int index, int start, const std::string& text) {
  char name[3];
  // A start value has no kind of its own: its name is built with kSeqNext0 for each page, so kinds
  // 3136 and 3138 share the same a0.
  SeqItemName(name, kSeqNext0, index, start);
  if (name[0] == '\0' || start < 1) return 2;
  BcdReal value{};
  BcdFromSmallInt(0, value);
  if (!text.empty()) {
    if (const int code = GraphParseValueText(text.c_str(), &value, true); code != 0) return code;
  }
  return McsWriteItem("system", name, 1, 12, value.bytes) == 0 ? 0 : kSeqEditorMemory;
}

std::string SeqFormulaText(int index, int kind) {
  std::string tokens;
  if (SeqQueryDefinition(index, &tokens, nullptr, kind) == 0) return "";
  std::vector<char> text(kTokLineBytes + 1, '\0');
  if (TokTokensToText(tokens.c_str(), text.data(), nullptr) != 0) return "";
  return text.data();
}

