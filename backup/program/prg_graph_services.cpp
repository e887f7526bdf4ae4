/*
 * Keeps one table of graph functions that the program core calls without knowing whether a graph
 * application is present. The table starts with do-nothing defaults, an install replaces its
 * entries slot by slot, and the reset copies the defaults back in one go. Callers get a reference
 * to the live table, so a later install shows through it.
 */
#include "backup/program/prg_graph_services.h"

#include "backup/core/core_stop_resets.h"
#include "backup/program/prg_service_slot.h"

namespace {

constexpr int kNoGraphWindow = -1;

void NoBroadcast(int) {}
void NoSelection(const char*) {}
int NoSheet(int) { return 0; }
void NoRefresh() {}
int NoPixel(std::int16_t, std::int16_t) { return kNoGraphWindow; }
int NoPoint(const BcdReal&, const BcdReal&) { return kNoGraphWindow; }

constexpr PrgGraphServices kNoGraph = {NoBroadcast, NoSelection, NoSheet, NoSheet, NoRefresh,
                                       NoRefresh,   NoRefresh,   NoPixel, NoPoint};

// A static inside the function is ready at its first use, even if that comes during another file's
// start-up.
PrgGraphServices& installed() {
  static PrgGraphServices services = kNoGraph;
  return services;
}

}  // namespace

const PrgGraphServices& PrgGraph() { return installed(); }

int PrgInstallGraphServices(const PrgGraphServices& s) {
  // The reset is handed over before a slot changes, so a return of 0 leaves the services as they
  // were.
  if (SysAddStopReset(PrgResetGraphServices) == 0) return 0;
  PrgGraphServices& t = installed();
  PrgTakeServiceSlot(t.GraphBroadcastUpdate, s.GraphBroadcastUpdate, kNoGraph.GraphBroadcastUpdate);
  PrgTakeServiceSlot(t.SeqSelectStored, s.SeqSelectStored, kNoGraph.SeqSelectStored);
  PrgTakeServiceSlot(t.GraphSetActiveSheet, s.GraphSetActiveSheet, kNoGraph.GraphSetActiveSheet);
  PrgTakeServiceSlot(t.Graph3DSetActiveSheet, s.Graph3DSetActiveSheet, kNoGraph.Graph3DSetActiveSheet);
  PrgTakeServiceSlot(t.PrgGraphDataChanged, s.PrgGraphDataChanged, kNoGraph.PrgGraphDataChanged);
  PrgTakeServiceSlot(t.PrgRefreshTableGraph, s.PrgRefreshTableGraph, kNoGraph.PrgRefreshTableGraph);
  PrgTakeServiceSlot(t.PrgRefreshSequenceGraph, s.PrgRefreshSequenceGraph, kNoGraph.PrgRefreshSequenceGraph);
  PrgTakeServiceSlot(t.TestPixel, s.TestPixel, kNoGraph.TestPixel);
  PrgTakeServiceSlot(t.TestPoint, s.TestPoint, kNoGraph.TestPoint);
  return 1;
}

void PrgResetGraphServices() { installed() = kNoGraph; }
