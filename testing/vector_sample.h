#pragma once
// Oracle vector files run whole in the plain build. The sanitizer build runs
// the tests again to find memory and undefined-behaviour faults, not wrong
// answers, and there a case costs about ten times as much: with
// ROMWRIGHT_VECTOR_STRIDE=n in the environment (.ci/run sets it for that
// stage) the largest vector tests take every n-th case only.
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

// Counts the cases it is shown; true for those the sample leaves out.
class VectorSample {
 public:
  bool Skips() { return seen_++ % VectorStride() != 0; }

 private:
  std::size_t seen_ = 0;
};

}  // namespace testing_support
