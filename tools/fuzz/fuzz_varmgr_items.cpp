// libFuzzer target: items of any bytes, as restored backups bring them,
// listed and shown by the Variable Manager. The first byte chooses the item
// type; the rest are its data. Listing and the value reader never read
// outside the item, a picture is taken only when its rows fit, and the
// engine is left without an error frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/apps/varmgr/var_list_entries.h"
#include "backup/apps/varmgr/var_picture.h"
#include "backup/apps/varmgr/var_value_dialogs.h"
#include "backup/memstore/store/mcs_items.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::uint8_t kTypes[] = {1, 2, 3, 5, 6, 10, 12, 18, 71, 72, 77, 78, 84};
constexpr std::size_t kMaxInputBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static casline::Session* session = [] {
    auto* started = new casline::Session();
    if (!started->Start(casline::Options{})) FuzzFail("the core did not start");
    return started;
  }();
  (void)session;
  if (size < 1 || size > kMaxInputBytes) return 0;
  const std::uint8_t type = kTypes[data[0] % sizeof kTypes];
  std::vector<std::uint8_t> item(data + 1, data + size);
  while (item.size() < 4 || item.size() % 4 != 0) item.push_back(0);
  if (McsWriteItem("main", "fz", type, static_cast<std::uint32_t>(item.size()), item.data()) != 0) return 0;
  std::vector<VarListEntry> entries;
  VarBuildList("main", 1, &entries);
  const VarValueView view = VarValueOf("main", "fz");
  if (view.kind == VarValueView::kPicture) {
    VarPictureSize picture;
    if (!VarReadPictureSize(item.data(), static_cast<std::uint32_t>(item.size()), &picture)) FuzzFail("a picture that does not fit");
    if (view.rows.size() != static_cast<std::size_t>(picture.height) * picture.rowBytes) FuzzFail("picture rows miscounted");
  }
  if (CasErrorDepth() != 0) FuzzFail("an error frame was left behind");
  McsDeleteItem("main", "fz");
  return 0;
}
