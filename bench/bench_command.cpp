// A command line of about 1,000 characters through the command
// driver: parse, evaluate, store the result and print it back as text, as
// an application does for each line it runs.
//
//   bench_command --benchmark_filter=Command

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

// Mostly numbers that fold, with names that stay, so that both the
// arithmetic and a printed result of some length are measured.
std::string CommandLine(std::size_t length) {
  static const char* const kTerms[] = {"2^10", "-5/6", "+(1+2)*3", "+7/3", "-4^3",
                                       "+x",   "+11*13", "-1/7",  "+2^20", "+y/3"};
  // The leading "1" gives the first signed term something to follow. Whole terms are added until
  // the length is reached, so a line can overrun by part of a term. One round of ten takes 46
  // characters; for 1000 the loop stops after 21 rounds and seven terms, at exactly 1000.
  std::string text = "1";
  for (std::size_t k = 0; text.size() < length; ++k) {
    const std::string term = kTerms[k % 10];
    // Of the ten terms only "2^10" has no sign. Without the added "+" it would join the digits
    // before it: "1" then "2^10" would read as 12^10.
    text += (term[0] == '+' || term[0] == '-') ? term : "+" + term;
  }
  return text;
}

void BM_Command(benchmark::State& state) {
  cas::Engine engine;
  // The two calls report failure in opposite ways: the first by a nonzero result, the second by
  // zero.
  if (McsInitArena() != 0 || CasAcquireOutputBuffer() == 0) {
    state.SkipWithError("no store or output buffer");
    return;
  }
  SysDefaultSetupFlags();
  CasSetAngleMode(1);
  CasSetComplexMode(1);
  CasSetDecimalMode(0);

  const std::string text = CommandLine(static_cast<std::size_t>(state.range(0)));
  std::vector<char> tokens(kTokLineBytes, 0);
  int length = 0;
  // Done once before the loop, so the timed work starts from tokens, not from characters.
  if (TokTextToTokens(text.c_str(), tokens.data(), &length, nullptr) != 0) {
    state.SkipWithError("the command line did not tokenise");
    return;
  }
  std::vector<std::uint8_t> stored(kCasCommandStoredBytes, 0);
  std::vector<char> printed(kCasOutputBufferBytes, 0);
  std::size_t printedBytes = 0;
  for (auto _ : state) {
    // Both resets run with the clock on, so their cost is part of each iteration's time.
    CasResetPoolNoFill();
    CasResetCommandState();
    BcdComplex number{};
    int error = 0;
    const int result = CasRunCommandText(tokens.data(), length, &number, stored.data(), &error, 0,
                                         static_cast<std::uint16_t>(stored.size()));
    if (result != kCasCommandExpression) {
      state.SkipWithError(("the command did not give an expression, code " + std::to_string(error)).c_str());
      break;
    }
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* tree = CasReadStoredExpr(stored.data(), static_cast<std::uint32_t>(stored.size()));
      // The print call returns the end of what it wrote, so subtracting the buffer's start gives
      // the length. An error raised in here comes back as the guard's code.
      printedBytes = static_cast<std::size_t>(CasPrintResult(&tree, printed.data(), 1) - printed.data());
      CasFreeTree(tree);
    });
    if (code != kCasOk) {
      state.SkipWithError("the result did not print");
      break;
    }
    benchmark::DoNotOptimize(printed.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["chars"] = static_cast<double>(text.size());
  state.counters["printed"] = static_cast<double>(printedBytes);
  CasReleaseOutputBuffer();
  // The base has to be read for freeing before it is cleared on the next line.
  McsFreeArena(McsArenaBase());
  McsSetArenaBase(nullptr);
}

}  // namespace

BENCHMARK(BM_Command)->Arg(1000);
BENCHMARK_MAIN();
