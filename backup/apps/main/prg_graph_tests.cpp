/*
 * Passes each question on to a function pointer installed at run time, answering -1 while that
 * pointer is null.
 */
#include "backup/apps/main/prg_graph_tests.h"

#include "backup/core/core_stop_resets.h"

namespace {

constexpr int kNoGraphWindow = -1;

PrgPixelTest pixelTest = nullptr;
PrgPointTest pointTest = nullptr;

}  // namespace

int PrgTestPixel(std::int16_t column, std::int16_t row) {
  return pixelTest != nullptr ? pixelTest(column, row) : kNoGraphWindow;
}

int PrgTestPoint(const BcdReal& x, const BcdReal& y) { return pointTest != nullptr ? pointTest(x, y) : kNoGraphWindow; }

int PrgInstallGraphTests(PrgPixelTest pixel, PrgPointTest point) {
  // Registered before the pointers are stored, so a refused reset leaves both as they were.
  if (SysAddStopReset(PrgResetGraphTests) == 0) return 0;
  pixelTest = pixel;
  pointTest = point;
  return 1;
}

void PrgResetGraphTests() {
  pixelTest = nullptr;
  pointTest = nullptr;
}
