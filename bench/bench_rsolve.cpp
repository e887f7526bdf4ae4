// rSolve of a second-order recurrence: a_{n+2} = a_{n+1} + a_n with
// a_0 = 0, a_1 = 1 (characteristic roots with a square root, constants
// fitted to both values); time per call of the evaluation.
//
//   bench_rsolve --benchmark_filter=RSolve

#include <benchmark/benchmark.h>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "bench/evaluate_built.h"

namespace {

CasNode* Name(int sequence, int role) { return CasRecNewName(sequence, role); }
CasNode* Int(int v) { return CasNewIntegerFromInt(v); }
CasNode* Equal(CasNode* a, CasNode* b) { return CasNewBinaryRaw(kOpEqual, a, b); }

CasNode* Fibonacci() {
  CasNode* right = CasNewBinaryRaw(kOpSum, Name(kRecSequenceA, kRecTermNext), Name(kRecSequenceA, kRecTermN));
  CasNode* node = CasNewNode(kOpRSolve, 0);
  CasAppendOperand(node, Equal(Name(kRecSequenceA, kRecTermNext2), right));
  CasAppendOperand(node, Equal(Name(kRecSequenceA, kRecInitial0), Int(0)));
  CasAppendOperand(node, Equal(Name(kRecSequenceA, kRecInitial1), Int(1)));
  return node;
}

void RSolveSecondOrder(benchmark::State& state) { benchcas::EvaluateBuilt(state, Fibonacci); }

BENCHMARK(RSolveSecondOrder)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
