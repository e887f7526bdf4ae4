#!/bin/bash
# Instructions per call (callgrind) of the engine's slowest problems beside
# maxima, for comparing a change before and after: unlike wall times they do
# not move with the machine's load. One call each; prepared benchmarks count
# only the timed part (between ResumeTiming and PauseTiming), typed lines
# only casline's Evaluate.
#
#   tools/algebra_callgrind.sh [build dir, default build-bench] > counts.txt
#   join before.txt after.txt
set -u
build=${1:-build-bench}
bin=$(cd "$build/bin" && pwd) || exit 1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

prepared() {  # name program benchmark
  valgrind --tool=callgrind --callgrind-out-file="$out/$1" '--zero-before=benchmark::State::ResumeTiming*' \
    '--dump-before=benchmark::State::PauseTiming*' "$bin/$2" --benchmark_filter="$3\$" --benchmark_min_time=0 \
    >/dev/null 2>&1
  echo "$1 $(grep -m1 '^summary' "$out/$1.2" | awk '{print $2}')"
}
typed() {  # name benchmark
  valgrind --tool=callgrind --callgrind-out-file="$out/$1" '--toggle-collect=casline::Session::Evaluate*' \
    "$bin/bench_typed_lines" --benchmark_filter="BM_TypedLine/$2\$" --benchmark_min_time=0 >/dev/null 2>"$out/$1.err"
  echo "$1 $(grep -o 'Collected : [0-9]*' "$out/$1.err" | awk '{print $3}')"
}

{
  prepared simplify200 bench_simplify BM_SimplifyTwoHundredTerms &
  prepared det5 bench_simplify BM_DetSymbolic5x5 &
  prepared diff200 bench_diff BM_DiffTwoHundredNodes &
  prepared series3 bench_limit_series BM_SeriesOfThreeFactorsToOrder10 &
  wait
  prepared ratcubic bench_integrate BM_Antiderivative/RationalCubic &
  prepared ratquartic bench_integrate BM_Antiderivative/RationalQuartic &
  typed sin3cos2 SineCubeCosineSquare &
  typed third ThirdDerivativeOfRational &
  wait
  typed tan11 TaylorTanOrder11 &
  typed gcdbi GcdBivariateDegree9 &
  typed inv5 InverseInteger5x5 &
  typed solve3 SolveLinear3x3WithParameter &
  wait
} | sort
