// Decimal-real operations: time per operation on typical finite operands.

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A spread of 13-digit values so no one code path is cached.
std::vector<BcdReal> Operands(bool positive, int exponentSpan) {
  std::vector<BcdReal> values;
  const char* digits[] = {"1234567890123", "9876543210987", "3141592653590", "2718281828459",
                          "1414213562373", "5000000000001", "7777777777777", "1000000000003"};
  for (int i = 0; i < 64; ++i) {
    BcdReal x;
    // The exponent cycles through exponentSpan values around zero: a span of 20 gives -10 to 9, a
    // span of 4 gives -2 to 1. Unless positive is set, every third value from i = 0 on is
    // negative.
    BcdFromDigits(digits[i % 8], static_cast<std::int16_t>(i % exponentSpan - exponentSpan / 2), !positive && i % 3 == 0,
                  x);
    values.push_back(x);
  }
  return values;
}

template <BcdStatus (*Op)(BcdReal&, const BcdReal&)> void Binary(benchmark::State& state) {
  const std::vector<BcdReal> a = Operands(false, 20);
  const std::vector<BcdReal> b = Operands(true, 12);
  std::size_t i = 0;
  for (auto _ : state) {
    // Op overwrites its first operand, so each pass works on a fresh copy and the table stays
    // unchanged; the copy is part of the measured time.
    BcdReal x = a[i % a.size()];
    // The stride 7 shares no factor with 64, so all of b is still visited, but in another order
    // than a: pass 10 pairs a[10] with b[6].
    benchmark::DoNotOptimize(Op(x, b[(i * 7) % b.size()]));
    benchmark::DoNotOptimize(x);
    ++i;
  }
}

template <BcdStatus (*Op)(BcdReal&)> void Unary(benchmark::State& state) {
  const std::vector<BcdReal> a = Operands(state.range(0) != 0, 4);
  std::size_t i = 0;
  for (auto _ : state) {
    BcdReal x = a[i % a.size()];
    benchmark::DoNotOptimize(Op(x));
    benchmark::DoNotOptimize(x);
    ++i;
  }
}

BENCHMARK(Binary<BcdAdd>)->Name("BcdAdd");
BENCHMARK(Binary<BcdMul>)->Name("BcdMul");
BENCHMARK(Binary<BcdDiv>)->Name("BcdDiv");
// Arg(1) asks for positive operands only, as a negative number has no real square root; Arg(0)
// below lets the exponential see both signs.
BENCHMARK(Unary<BcdSqrt>)->Name("BcdSqrt")->Arg(1);
BENCHMARK(Unary<BcdExp>)->Name("BcdExp")->Arg(0);

}  // namespace

BENCHMARK_MAIN();
