// One list element per setting; byte 0 carries it.

#include "backup/apps/graph/settings/graph_settings.h"

#include <cstdint>

#include "backup/memstore/variables/mcs_list_items.h"

namespace {

// Maps the graph applications' settings onto fixed elements of four system lists. The public
// functions are thin pairs over Get and Set, and a setting is identified only by its item name and
// index, so a getter and its setter must name the same pair. Nothing is cached here: a read goes
// to the store and sees the latest write.
constexpr int kTextKind = 5;
constexpr std::uint32_t kElementBytes = 4;

int Get(const char* item, std::uint32_t index) {
  std::uint8_t bytes[kElementBytes] = {};
  int kind = 0;
  // A missing element and a stored 0 look the same to the caller.
  if (McsGetListElement("system", item, kElementBytes, index, &kind, bytes) != 0) return 0;
  // The cast brings back negative values: -1 is stored as 0xFF and read as -1, but 200 would come
  // back as -56. Usable values are therefore -128 to 127.
  return static_cast<std::int8_t>(bytes[0]);
}

int Set(const char* item, std::uint32_t index, int value) {
  const std::uint8_t bytes[kElementBytes] = {static_cast<std::uint8_t>(value), 0, 0, 0};
  return McsSetListElement("system", item, kElementBytes, index, kTextKind, bytes);
}

}  // namespace

int GraphGetActiveSheet() { return Get("Graph2D", 0); }
int GraphSetActiveSheet(int value) { return Set("Graph2D", 0, value); }
int GraphGetControllerAuto() { return Get("Graph2D", 1); }
int GraphSetControllerAuto(int value) { return Set("Graph2D", 1, value); }
int GraphGetAutoView() { return Get("ViewWindow", 0); }
int GraphSetAutoView(int value) { return Set("ViewWindow", 0, value); }
int GraphGetXLog() { return Get("ViewWindow", 1); }
int GraphSetXLog(int value) { return Set("ViewWindow", 1, value); }
int GraphGetYLog() { return Get("ViewWindow", 2); }
int GraphSetYLog(int value) { return Set("ViewWindow", 2, value); }
int Graph3DGetActiveSheet() { return Get("Graph3D", 0); }
int Graph3DSetActiveSheet(int value) { return Set("Graph3D", 0, value); }
int SeqGetEditorForm() { return Get("Sequence", 0); }
int SeqSetEditorForm(int value) { return Set("Sequence", 0, value); }
int SeqGetViewMode() { return Get("Sequence", 4); }
int SeqSetViewMode(int value) { return Set("Sequence", 4, value); }
