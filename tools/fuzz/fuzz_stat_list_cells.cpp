// libFuzzer target: any bytes as one element of a list in folder "main"
// (the first byte picks the element kind: real, complex, string, stored
// expression or another), read into the statistics windows' value holder,
// shown as texts and written back into a second list. The reads must stay
// inside the element; a holder's write must use only its own padded copy.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
  if (length < 1 || length > 2048) return 0;
  static bool started = false;
  if (!started) {
    if (SysStartCore(0) == 0) FuzzFail("no core");
    McsCreateFolder("main", nullptr);
    started = true;
  }
  static const int kKinds[] = {1, 2, 5, 18, 6};
  const int kind = kKinds[bytes[0] % 5];
  std::vector<uint8_t> element(bytes + 1, bytes + length);
  element.resize((element.size() + 3) / 4 * 4 + (element.empty() ? 4 : 0), 0);
  McsDeleteItem("main", "cells");
  McsDeleteItem("main", "copy");
  if (McsCreateList("main", "cells", 12, 1, 1) != 0 || McsCreateList("main", "copy", 12, 1, 1) != 0) return 0;
  if (McsSetListElement("main", "cells", static_cast<uint32_t>(element.size()), 0, kind, element.data()) != 0) return 0;
  statwin::StatValueHolder holder;
  if (statwin::StatListGetValue("main", "cells", 1, holder) == 0) return 0;
  if (holder.DataSize() > element.size() + 2) FuzzFail("holder larger than its element");
  holder.DisplayText();
  holder.ShortText(2);
  statwin::StatListPutValue("main", "copy", 2, holder);
  return 0;
}
