#include "backup/apps/main/prg_graph_tests.h"

namespace {

constexpr int kNoGraphWindow = -1;

}  // namespace

int PrgTestPixel(std::int16_t, std::int16_t) { return kNoGraphWindow; }

int PrgTestPoint(const BcdReal&, const BcdReal&) { return kNoGraphWindow; }
