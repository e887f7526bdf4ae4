#pragma once
// What the program core needs of the graph applications, which sit above
// it: telling open graph windows that their data changed, the sequence
// selection rule after a sequence definition is stored, and the pixel and
// point tests of the graph window. The graph applications install their
// services at start-up; core stop puts the defaults back. The defaults
// answer as if no graph application were there: nothing is told, nothing
// is selected, and the tests find no graph window (-1).

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

struct PrgGraphServices {
  // Tells the open editor, graph, table and summary windows that graph
  // data changed.
  void (*GraphBroadcastUpdate)(int flag) = nullptr;
  // The selection rule of SeqSelOn for a stored system-variable name.
  void (*SeqSelectStored)(const char* name) = nullptr;
  // Sheet setters: element 0 of the 2D and 3D sheet records.
  int (*GraphSetActiveSheet)(int sheet) = nullptr;
  int (*Graph3DSetActiveSheet)(int sheet) = nullptr;
  // Graph data changes for the table and sequence graphs.
  void (*PrgGraphDataChanged)() = nullptr;
  void (*PrgRefreshTableGraph)() = nullptr;
  void (*PrgRefreshSequenceGraph)() = nullptr;
  // The graph window's pixel (column, row) and point (x, y): 1 lit, 0 not,
  // -1 no graph window open, -2 outside.
  int (*TestPixel)(std::int16_t column, std::int16_t row) = nullptr;
  int (*TestPoint)(const BcdReal& x, const BcdReal& y) = nullptr;
};

// The services in force; never null members.
const PrgGraphServices& PrgGraph();
// Installs services (a null member keeps its default) and hands the reset
// to core stop. 0 when core stop could not take the reset.
int PrgInstallGraphServices(const PrgGraphServices& services);
void PrgResetGraphServices();
