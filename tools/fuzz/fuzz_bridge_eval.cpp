// libFuzzer target: text of any bytes through the applications' bridge to
// the engine (AppEvalText), in answer mode, statement mode and display-tree
// form, then printed back. A call gives 0 with an answer, or a code with
// the text emptied and no answer; it never leaves an error frame pushed,
// reads past the text or leaves blocks of its allocator behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

long liveBlocks = 0;
void* Allocate(std::size_t bytes) {
  ++liveBlocks;
  return AppHeapAllocate(bytes);
}
void Release(void* block) {
  --liveBlocks;
  AppHeapRelease(block);
}

constexpr std::size_t kMaxInputBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxInputBytes) return 0;
  static casline::Session* session = [] {
    auto* started = new casline::Session();
    if (!started->Start(casline::Options{})) FuzzFail("the core did not start");
    return started;
  }();
  (void)session;
  // The first byte chooses the flags and the reset; the rest is the text,
  // exactly as long as given plus its NUL, so a read past it is caught.
  const int flags = data[0] & 3;
  const int reset = (data[0] >> 2) & 1;
  std::vector<char> text(data + 1, data + size);
  text.push_back('\0');
  const bool empty = text[0] == '\0';
  CasNode* answer = nullptr;
  int position = -1;
  const CasErrorCode code = AppEvalText(text.data(), &answer, Allocate, Release, flags, &position, reset);
  if (CasErrorDepth() != 0) FuzzFail("an error frame was left pushed");
  if (empty && code != kCasErrSyntax) FuzzFail("an empty text did not give 2");
  if (code == kCasOk) {
    if (answer == nullptr) FuzzFail("success without an answer");
    CasErrorCode printCode = kCasOk;
    char* printed = AppTreeToText(answer, Allocate, 1, &printCode);
    if (CasErrorDepth() != 0) FuzzFail("printing left an error frame pushed");
    if (printed == nullptr) FuzzFail("no text from printing");
    Release(printed);
    AppFreeTree(answer, Release);
  } else {
    if (answer != nullptr) FuzzFail("a failure with an answer");
    if (text[0] != '\0') FuzzFail("a failure left the text");
  }
  if (liveBlocks != 0) FuzzFail("blocks of the allocator left behind");
  return 0;
}
