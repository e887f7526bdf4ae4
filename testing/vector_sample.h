#pragma once
// Oracle vector files run whole in the plain build. The sanitizer build runs
// the tests again to find memory and undefined-behaviour faults, not wrong
// answers, and there a case costs about ten times as much: with
// ROMWRIGHT_VECTOR_STRIDE=n in the environment (.ci/run sets it for that
// stage) the largest vector and random-volume tests take every n-th case
// only.
#include <cstddef>
#include <cstdlib>

namespace testing_support {

inline std::size_t VectorStride() {
  static const std::size_t stride = [] {
    const char* text = std::getenv("ROMWRIGHT_VECTOR_STRIDE");
    const long n = text != nullptr ? std::strtol(text, nullptr, 10) : 1;
    return n > 1 ? static_cast<std::size_t>(n) : std::size_t{1};
  }();
  return stride;
}

// Counts the cases it is shown; true for those the sample leaves out. A
// file whose every case runs a long search (extremum sweeps take a second
// or more a case under the sanitizers) passes a weight: the sampled stage
// takes one case in stride x weight there, the plain build still all.
class VectorSample {
 public:
  explicit VectorSample(std::size_t weight = 1)
      : stride_(VectorStride() > 1 ? VectorStride() * weight : std::size_t{1}) {}

  bool Skips() { return seen_++ % stride_ != 0; }

 private:
  std::size_t stride_;
  std::size_t seen_ = 0;
};

}  // namespace testing_support
