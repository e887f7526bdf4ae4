// libFuzzer target: sequence definitions as a restored backup may bring
// them. The input (past its first two bytes) becomes the formula item of
// sequence a (text type, cut to a multiple of 4), the first 24 bytes of it
// also the start values a0 and a1. The checked reader must hand out a text
// that ends inside the item or refuse it; the rewriting, the history's
// rSolve splice check and a short table must finish without reading past
// the item, and a failed table leaves no SqResult.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backup/apps/graph/sequence/seq_history_translate.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kSeqFuzzMaxBytes = 2048;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > kSeqFuzzMaxBytes) return 0;
  FuzzStartCoreOnce();
  const int kind = kSeqNext0 + data[0] % 5;
  SysSetSetupFlag(30, static_cast<std::uint8_t>(data[0] % 4));
  SysSetSetupFlag(7, static_cast<std::uint8_t>(data[1] & 1));
  const std::uint8_t* body = data + 2;
  const std::uint32_t bytes = static_cast<std::uint32_t>((size - 2) & ~static_cast<std::size_t>(3));
  char name[3];
  SeqItemName(name, kind, 1, 0);
  McsDeleteItem("system", name);
  if (bytes == 0 || McsWriteItem("system", name, 5, bytes, body) != 0) return 0;
  for (int k = 0; k < 2 && bytes >= 12u * (k + 1); ++k) {
    char start[3];
    SeqItemName(start, kSeqNext0, 1, k + 1);
    McsWriteItem("system", start, 1, 12, body + 12 * k);
  }
  std::string text;
  int selection = 0;
  if (SeqQueryDefinition(1, &text, &selection, kind) == 1) {
    if (text.size() >= bytes) FuzzFail("text longer than its item");
    if (std::memcmp(text.data(), body, text.size()) != 0) FuzzFail("text differs from the item");
  }
  SeqSetSelection(1, kind, 1);
  SeqTranslateFormula(text);
  std::string line = "rSolve(a\xEC\xFE,a\xEC\xF0)";
  const std::string before = line;
  if (SeqHistoryTranslate(line) == 2 && line != before) FuzzFail("a refused splice changed the line");
  // The range stays the reset's: a restored range would only make the
  // walk long (the break bounds it).
  const int code = SeqTableGenerate();
  const bool table = McsFindItem("system", "\xE4\x47", nullptr, nullptr, nullptr, nullptr) == 0;
  if (code != 0 && table) FuzzFail("a failed table left SqResult");
  return 0;
}
