// libFuzzer target: the graph application's readers of memory-store items
// that arrive in restored backups. The input, cut to a multiple of 4, is
// written as the graph function y1 (type 72), as a picture item (type 77),
// as Modify's picture save and as the system list "Modify"; the function
// finder, the picture recall, Modify's restore and the variable names must
// take it or refuse it without reading past the item, and a taken
// function's texts must end inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/modify/graph_modify.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxInputBytes = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > kMaxInputBytes) return 0;
  FuzzStartCoreOnce();
  const std::uint32_t bytes = static_cast<std::uint32_t>(size & ~static_cast<size_t>(3));
  McsDeleteItem("system", "y1");
  if (McsWriteItem("system", "y1", 72, bytes, data) == 0) {
    const char* body1 = nullptr;
    const char* body2 = nullptr;
    GraphFunctionAttr attr;
    if (GraphFindFunction(1, &body1, &body2, &attr) == 1) {
      std::uint8_t* item = nullptr;
      std::uint32_t itemSize = 0;
      if (McsFindItem("system", "y1", nullptr, nullptr, &item, &itemSize) != 0) FuzzFail("the item went away");
      const char* start = reinterpret_cast<const char*>(item);
      if (body1 == nullptr || body1 < start || body1 >= start + itemSize) FuzzFail("a body outside its item");
      if (std::memchr(body1, '\0', static_cast<std::size_t>(start + itemSize - body1)) == nullptr) {
        FuzzFail("a body without its end inside the item");
      }
    }
  }
  McsDeleteItem("main", "Pic");
  if (McsWriteItem("main", "Pic", 77, bytes, data) == 0) {
    GraphPicture picture;
    const int code = GraphRecallPicture("main", "Pic", picture);
    if (code != 0 && code != 32) FuzzFail("an unexpected recall code");
  }
  static PlainGraphOwner owner;
  static GraphView view(owner);
  McsDeleteItem(kModifyFolder, kModifySave);
  if (McsWriteItem(kModifyFolder, kModifySave, 77, bytes, data) == 0) {
    GraphModifyEnd(view);
    if (McsFindItem(kModifyFolder, kModifySave, nullptr, nullptr, nullptr, nullptr) == 0) FuzzFail("the save stayed");
  }
  static const std::uint8_t listType = [] {
    std::uint8_t type = 0;
    McsCreateList("system", "Modify", 12, 2, 5);
    McsFindItem("system", "Modify", &type, nullptr, nullptr, nullptr);
    return type;
  }();
  McsDeleteItem("system", "Modify");
  if (McsWriteItem("system", "Modify", listType, bytes, data) == 0) {
    for (int i = -1; i < 4; ++i) {
      if (GraphModifyVariableName(i).size() > 8) FuzzFail("a variable name longer than 8");
    }
  }
  return 0;
}
