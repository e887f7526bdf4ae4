// The sequence table of 1,000 terms of a(n+2) = a(n+1) + a(n)/2 from
// a0 = 1, a1 = 2, with running sums in view mode 3 (differences and their
// quotients): the whole generation into SqResult. tools/sequence_vs_peer.py
// times the same table in exact fractions beside it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

void WriteReal(const char* name, const char* text) {
  BcdReal v{};
  TxtParseReal(text, v);
  McsWriteItem("system", name, 1, 12, v.bytes);
}

void SetUpTwoTermTable() {
  SysStartCore(1);
  SysSetSetupFlag(30, 2);
  SysSetSetupFlag(7, 1);
  SeqSetViewMode(3);
  const std::string an = "a\xEC\xFE";
  const std::string formula = an + "\xEC\xFA\xEC\xF1+" + an + "/2";
  std::vector<char> tokens(kTokLineBytes, '\0');
  TokTextToTokens(formula.c_str(), tokens.data(), nullptr, nullptr);
  const std::string t(tokens.data());
  std::vector<char> data((t.size() + 4) & ~std::size_t{3}, '\0');
  t.copy(data.data(), t.size());
  char name[3];
  SeqItemName(name, kSeqTwoTerm0, 1, 0);
  McsWriteItem("system", name, 5, static_cast<std::uint32_t>(data.size()), data.data());
  SeqSetSelection(1, kSeqTwoTerm0, 1);
  WriteReal("\xE4\x49", "1");
  WriteReal("\xE4\x4A", "2");
  WriteReal("\xE4\x45", "0");
  WriteReal("\xE4\x46", "999");
}

void BM_SequenceTable1000(benchmark::State& state) {
  SetUpTwoTermTable();
  for (auto _ : state) {
    const int code = SeqTableGenerate();
    if (code != 0) state.SkipWithError("generation failed");
  }
  SysStopCore();
}
BENCHMARK(BM_SequenceTable1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
