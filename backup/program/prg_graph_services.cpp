#include "backup/program/prg_graph_services.h"

#include "backup/core/core_stop_resets.h"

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

PrgGraphServices& installed() {
  static PrgGraphServices services = kNoGraph;
  return services;
}

template <class F>
void Take(F& slot, F given, F fallback) {
  slot = given != nullptr ? given : fallback;
}

}  // namespace

const PrgGraphServices& PrgGraph() { return installed(); }

int PrgInstallGraphServices(const PrgGraphServices& s) {
  if (SysAddStopReset(PrgResetGraphServices) == 0) return 0;
  PrgGraphServices& t = installed();
  Take(t.GraphBroadcastUpdate, s.GraphBroadcastUpdate, kNoGraph.GraphBroadcastUpdate);
  Take(t.SeqSelectStored, s.SeqSelectStored, kNoGraph.SeqSelectStored);
  Take(t.GraphSetActiveSheet, s.GraphSetActiveSheet, kNoGraph.GraphSetActiveSheet);
  Take(t.Graph3DSetActiveSheet, s.Graph3DSetActiveSheet, kNoGraph.Graph3DSetActiveSheet);
  Take(t.PrgGraphDataChanged, s.PrgGraphDataChanged, kNoGraph.PrgGraphDataChanged);
  Take(t.PrgRefreshTableGraph, s.PrgRefreshTableGraph, kNoGraph.PrgRefreshTableGraph);
  Take(t.PrgRefreshSequenceGraph, s.PrgRefreshSequenceGraph, kNoGraph.PrgRefreshSequenceGraph);
  Take(t.TestPixel, s.TestPixel, kNoGraph.TestPixel);
  Take(t.TestPoint, s.TestPoint, kNoGraph.TestPoint);
  return 1;
}

void PrgResetGraphServices() { installed() = kNoGraph; }
