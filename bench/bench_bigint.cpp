// Big-integer multiply and divide beside GMP's mpz on the same operands.
// Sizes are the result's (multiply) or the dividend's (divide) in bytes:
// a multiply of n bytes takes two operands of n/2 bytes, so that 254 stays
// a plain value; a divide takes an n-byte dividend and an n/2-byte divisor.
// Both sides do the same work per call: our operations consume their
// operands and allocate their result, so GMP's side copies its operands into
// fresh values and allocates its result each time too. Compare the times of
// the Big* and Mpz* rows of one size.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstring>
#include <random>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

std::vector<std::uint8_t> RandomMagnitude(int bytes, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::uint8_t> m(static_cast<std::size_t>(bytes));
  for (auto& b : m) b = static_cast<std::uint8_t>(rng());
  m.back() |= 0x80;
  return m;
}

BigInt* MakeBig(const std::vector<std::uint8_t>& m) {
  BigInt* x = BigNew(static_cast<unsigned>(m.size()));
  std::memcpy(BigMagnitude(x), m.data(), m.size());
  return x;
}

void MakeMpz(mpz_t z, const std::vector<std::uint8_t>& m) {
  mpz_init(z);
  mpz_import(z, m.size(), -1, 1, 0, 0, m.data());
}

void BigMultiply(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cas::Engine engine;
  const auto ma = RandomMagnitude(n / 2, 1), mb = RandomMagnitude(n / 2, 2);
  cas::RunGuarded([&] {
    BigInt* a = MakeBig(ma);
    BigInt* b = MakeBig(mb);
    for (auto _ : state) {
      BigInt* product = BigMul(BigCopy(a), BigCopy(b));
      benchmark::DoNotOptimize(product);
      CasFree(product);
    }
  });
}

void MpzMultiply(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  mpz_t a, b;
  MakeMpz(a, RandomMagnitude(n / 2, 1));
  MakeMpz(b, RandomMagnitude(n / 2, 2));
  for (auto _ : state) {
    mpz_t left, right, product;
    mpz_init_set(left, a);
    mpz_init_set(right, b);
    mpz_init(product);
    mpz_mul(product, left, right);
    benchmark::DoNotOptimize(product);
    mpz_clears(left, right, product, nullptr);
  }
  mpz_clears(a, b, nullptr);
}

void BigDivide(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cas::Engine engine;
  auto ma = RandomMagnitude(n, 3);
  ma.back() = 0x01;  // keeps a 254-byte dividend within 255 bytes after scaling
  const auto mb = RandomMagnitude(n / 2, 4);
  cas::RunGuarded([&] {
    BigInt* a = MakeBig(ma);
    BigInt* b = MakeBig(mb);
    for (auto _ : state) {
      BigInt* remainder = nullptr;
      BigInt* quotient = BigDivMod(BigCopy(a), BigCopy(b), &remainder);
      benchmark::DoNotOptimize(quotient);
      CasFree(quotient);
      CasFree(remainder);
    }
  });
}

void MpzDivide(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto ma = RandomMagnitude(n, 3);
  ma.back() = 0x01;
  mpz_t a, b;
  MakeMpz(a, ma);
  MakeMpz(b, RandomMagnitude(n / 2, 4));
  for (auto _ : state) {
    mpz_t dividend, divisor, q, r;
    mpz_init_set(dividend, a);
    mpz_init_set(divisor, b);
    mpz_inits(q, r, nullptr);
    mpz_tdiv_qr(q, r, dividend, divisor);
    benchmark::DoNotOptimize(q);
    mpz_clears(dividend, divisor, q, r, nullptr);
  }
  mpz_clears(a, b, nullptr);
}

// Addition of two n-byte values of opposite signs half of the time, so both
// the carrying add and the borrowing subtract run.
void BigAddition(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cas::Engine engine;
  const auto ma = RandomMagnitude(n, 5), mb = RandomMagnitude(n, 6);
  cas::RunGuarded([&] {
    BigInt* a = MakeBig(ma);
    BigInt* b = MakeBig(mb);
    BigInt* minusB = BigNegate(BigCopy(b));
    bool subtract = false;
    for (auto _ : state) {
      BigInt* sum = BigAdd(BigCopy(a), BigCopy(subtract ? minusB : b));
      benchmark::DoNotOptimize(sum);
      CasFree(sum);
      subtract = !subtract;
    }
  });
}

void MpzAddition(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  mpz_t a, b, minusB;
  MakeMpz(a, RandomMagnitude(n, 5));
  MakeMpz(b, RandomMagnitude(n, 6));
  mpz_init(minusB);
  mpz_neg(minusB, b);
  bool subtract = false;
  for (auto _ : state) {
    mpz_t left, right, sum;
    mpz_init_set(left, a);
    mpz_init_set(right, subtract ? minusB : b);
    mpz_init(sum);
    mpz_add(sum, left, right);
    benchmark::DoNotOptimize(sum);
    mpz_clears(left, right, sum, nullptr);
    subtract = !subtract;
  }
  mpz_clears(a, b, minusB, nullptr);
}

// 3^e and n!: a chain of multiplications whose operands grow. Ours makes
// its operand and frees its result per call, so GMP's side initialises and
// clears its result per call as well. For the power ours builds its base as
// a block each call; GMP's side builds its base as an mpz_t each call too
// and raises that (rather than taking the base as a machine word), so both
// sides allocate and free the base.
void BigPower(benchmark::State& state) {
  const auto e = static_cast<std::uint8_t>(state.range(0));
  cas::Engine engine;
  cas::RunGuarded([&] {
    for (auto _ : state) {
      BigInt* power = BigPowByte(BigFromByte(3), e);
      benchmark::DoNotOptimize(power);
      CasFree(power);
    }
  });
}

void MpzPower(benchmark::State& state) {
  for (auto _ : state) {
    mpz_t base, power;
    mpz_init_set_ui(base, 3);
    mpz_init(power);
    mpz_pow_ui(power, base, static_cast<unsigned long>(state.range(0)));
    benchmark::DoNotOptimize(power);
    mpz_clears(base, power, nullptr);
  }
}

void BigFactorialOf(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  cas::Engine engine;
  cas::RunGuarded([&] {
    for (auto _ : state) {
      BigInt* factorial = BigFactorial(BigFromShort(n));
      benchmark::DoNotOptimize(factorial);
      CasFree(factorial);
    }
  });
}

void MpzFactorialOf(benchmark::State& state) {
  for (auto _ : state) {
    mpz_t factorial;
    mpz_init(factorial);
    mpz_fac_ui(factorial, static_cast<unsigned long>(state.range(0)));
    benchmark::DoNotOptimize(factorial);
    mpz_clear(factorial);
  }
}

}  // namespace

BENCHMARK(BigMultiply)->Arg(32)->Arg(128)->Arg(254);
BENCHMARK(MpzMultiply)->Arg(32)->Arg(128)->Arg(254);
BENCHMARK(BigDivide)->Arg(32)->Arg(128)->Arg(254);
BENCHMARK(MpzDivide)->Arg(32)->Arg(128)->Arg(254);
// Values of one to four 64-bit limbs, the common case in the engine.
BENCHMARK(BigMultiply)->Name("BigMultiplySmall")->Arg(8)->Arg(16);
BENCHMARK(MpzMultiply)->Name("MpzMultiplySmall")->Arg(8)->Arg(16);
BENCHMARK(BigDivide)->Name("BigDivideSmall")->Arg(8)->Arg(16);
BENCHMARK(MpzDivide)->Name("MpzDivideSmall")->Arg(8)->Arg(16);
BENCHMARK(BigAddition)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(MpzAddition)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BigPower)->Arg(20)->Arg(200);
BENCHMARK(MpzPower)->Arg(20)->Arg(200);
BENCHMARK(BigFactorialOf)->Arg(50)->Arg(290);
BENCHMARK(MpzFactorialOf)->Arg(50)->Arg(290);
BENCHMARK_MAIN();
