// The solve command on trees: a quartic with four rational roots, a
// quadratic with irrational roots, and a 3x3 linear system with symbolic
// right sides; time per call of the evaluation.
//
//   bench_solve --benchmark_filter=Solve

#include <benchmark/benchmark.h>

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "bench/evaluate_built.h"

namespace {

CasNode* Name(const char* text) { return CasNewNameLeaf(text); }
CasNode* Int(int v) { return CasNewIntegerFromInt(v); }
CasNode* Pow(CasNode* b, int e) { return CasNewBinaryRaw(kOpPower, b, Int(e)); }
CasNode* Mul(CasNode* a, CasNode* b) { return CasNewBinaryRaw(kOpProduct, a, b); }
// Starts from a sum node created with count 0 and appends the terms in the order given, so the
// caller's order is the operand order.
CasNode* Sum(std::initializer_list<CasNode*> terms) {
  CasNode* sum = CasNewNode(kOpSum, 0);
  for (CasNode* t : terms) CasAppendOperand(sum, t);
  return sum;
}
CasNode* Solve(CasNode* equation, CasNode* variable) { return CasNewBinaryRaw(kOpSolve, equation, variable); }

// (x-1)(x+2)(x-3)(x+4) = x^4+2x^3-13x^2-14x+24.
CasNode* Quartic() {
  CasNode* x = Name("x");
  // Every term takes its own copy of x, because the original leaf becomes the second operand of
  // the solve node below; no leaf ends up under two parents.
  CasNode* p = Sum({Pow(CasCopyTree(x), 4), Mul(Int(2), Pow(CasCopyTree(x), 3)), Mul(Int(-13), Pow(CasCopyTree(x), 2)),
                    Mul(Int(-14), CasCopyTree(x)), Int(24)});
  return Solve(CasNewBinaryRaw(kOpEqual, p, Int(0)), x);
}

// x^2-3x+1 = 0: the discriminant is 9-4 = 5, so the roots are (3±√5)/2.
CasNode* Quadratic() {
  CasNode* x = Name("x");
  return Solve(CasNewBinaryRaw(kOpEqual, Sum({Pow(CasCopyTree(x), 2), Mul(Int(-3), CasCopyTree(x)), Int(1)}), Int(0)), x);
}

// x+y+z = a, x-y = b, 2y-z = c. The determinant is 4, so the solution is unique for any a, b, c;
// substituting x = y+b and z = 2y-c gives y = (a-b+c)/4.
CasNode* System3() {
  CasNode* eqs = CasNewNode(kOpList, 0);
  CasAppendOperand(eqs, CasNewBinaryRaw(kOpEqual, Sum({Name("x"), Name("y"), Name("z")}), Name("a")));
  // A difference is written as a sum with a -1 product.
  CasAppendOperand(eqs, CasNewBinaryRaw(kOpEqual, Sum({Name("x"), Mul(Int(-1), Name("y"))}), Name("b")));
  CasAppendOperand(eqs, CasNewBinaryRaw(kOpEqual, Sum({Mul(Int(2), Name("y")), Mul(Int(-1), Name("z"))}), Name("c")));
  CasNode* vars = CasNewNode(kOpList, 0);
  for (const char* v : {"x", "y", "z"}) CasAppendOperand(vars, Name(v));
  return CasNewBinaryRaw(kOpSolve, eqs, vars);
}

// The builder itself is passed, not a finished tree, so no nodes are made before EvaluateBuilt
// calls it.
void SolveQuartic(benchmark::State& state) { benchcas::EvaluateBuilt(state, Quartic); }
void SolveQuadratic(benchmark::State& state) { benchcas::EvaluateBuilt(state, Quadratic); }
void SolveSystem3(benchmark::State& state) { benchcas::EvaluateBuilt(state, System3); }

BENCHMARK(SolveQuartic)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolveQuadratic)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolveSystem3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
