// dSolve on trees: y'' + 3·y' + 2·y = e^x with y(0) = 1, y'(0) = 0, the
// second-order problem with a forcing and two conditions (characteristic
// roots, variation of parameters, both constants fixed); time per call of
// the evaluation. tools/algebra_vs_maxima.py times maxima's ode2 with ic2
// on the same problem.
//
//   bench_dsolve --benchmark_filter=DSolve

#include <benchmark/benchmark.h>

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "bench/evaluate_built.h"

namespace {

CasNode* Name(const char* text) { return CasNewNameLeaf(text); }
CasNode* Int(int v) { return CasNewIntegerFromInt(v); }
CasNode* Mul(CasNode* a, CasNode* b) { return CasNewBinaryRaw(kOpProduct, a, b); }
CasNode* Equal(CasNode* a, CasNode* b) { return CasNewBinaryRaw(kOpEqual, a, b); }
CasNode* Mark(std::uint8_t opcode) { return CasNewUnaryRaw(opcode, Name("y")); }

CasNode* SecondOrderWithConditions() {
  CasNode* sum = CasNewNode(kOpSum, 0);
  CasAppendOperand(sum, Mark(kOpDerivative2));
  CasAppendOperand(sum, Mul(Int(3), Mark(kOpDerivative1)));
  CasAppendOperand(sum, Mul(Int(2), Name("y")));
  CasNode* node = CasNewNode(kOpDSolve, 0);
  CasAppendOperand(node, Equal(sum, CasNewBinaryRaw(kOpPower, CasNewE(), Name("x"))));
  CasAppendOperand(node, Name("x"));
  CasAppendOperand(node, Name("y"));
  CasAppendOperand(node, Equal(Name("x"), Int(0)));
  CasAppendOperand(node, Equal(Name("y"), Int(1)));
  CasAppendOperand(node, Equal(Mark(kOpDerivative1), Int(0)));
  CasAppendOperand(node, Equal(Name("x"), Int(0)));
  return node;
}

void DSolveSecondOrderWithConditions(benchmark::State& state) {
  benchcas::EvaluateBuilt(state, SecondOrderWithConditions);
}

BENCHMARK(DSolveSecondOrderWithConditions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
