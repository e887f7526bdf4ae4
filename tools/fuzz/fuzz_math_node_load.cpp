// libFuzzer target: any bytes as a stored two-dimensional expression, read
// by the editor's node reader and, with a clip-data header in front, by
// ClipData::ReadFrom. The reader must take the bytes or refuse them with a
// stream error; a tree it takes must save and read back to the same bytes.
// The sanitizers report any access outside the buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backup/framework/editor_interface.h"
#include "backup/framework/input/clip_data.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/matheditor/nodes/tests/memory_data_file.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

std::vector<std::uint8_t> Save(MathNode* node) {
  std::vector<std::uint8_t> bytes;
  McsStream s;
  mathtest::OpenWriter(s, &bytes);
  node->Save(s);
  s.Finish();
  node->Save(s);
  return bytes;
}

bool Ready() {
  static const bool ready = [] {
    if (MathEditorInstall() == 0) std::abort();
    MathEmptyNodeCreate();
    return true;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Ready()) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  {
    McsStream s;
    mathtest::OpenReader(s, &bytes);
    MathNodeHandle node(MathNodeLoad(s));
    if (s.Ok() && node.Get() != nullptr) {
      std::vector<std::uint8_t> first = Save(node.Get());
      McsStream again;
      mathtest::OpenReader(again, &first);
      MathNodeHandle back(MathNodeLoad(again));
      if (!again.Ok() || back.Get() == nullptr) FuzzFail("a saved tree does not read back");
      if (Save(back.Get()) != first) FuzzFail("a tree does not save to the same bytes twice");
    }
  }
  // The same bytes as the body of an expression clip (version 1, kind 1).
  std::vector<std::uint8_t> clip = {0, 1, 0, 1};
  clip.insert(clip.end(), data, data + size);
  McsStream s;
  mathtest::OpenReader(s, &clip);
  delete ClipData::ReadFrom(s);
  return 0;
}
