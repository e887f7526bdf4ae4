// libFuzzer target: text of any bytes through the expression parser, in
// the Algebra, Assistant and verbatim variants. A parse must give a tree,
// or null with a syntax error and a position inside what the reader can
// deliver, or raise a code through the error frames; it must never read
// outside the text or leave an error frame or a bracket depth behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the input and its NUL, so a read past the end is caught.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  static cas::Engine* engine = new cas::Engine();
  (void)engine;
  CasSetComplexMode(size % 2 == 0 ? 1 : 2);
  for (int variant = 0; variant < 3; ++variant) {
    CasResetPool();
    int position = -1;
    CasErrorCode code = 0xFFFF;
    CasNode* tree = nullptr;
    const CasErrorCode raised = cas::RunGuarded([&] {
      if (variant == 0) {
        tree = CasParseInput(text.data(), &position, &code);
      } else if (variant == 1) {
        tree = CasParseInputAssist(text.data(), &position, &code);
      } else {
        CasSetParserVariant(kCasParseVerbatim);
        tree = CasParseText(text.data(), &position, &code);
      }
    });
    if (CasErrorDepth() != 0) FuzzFail("an error frame was left pushed");
    if (cas::TheEngine().lexerBracketDepth != 0) FuzzFail("the bracket depth was left behind");
    if (raised != kCasOk) continue;
    if (tree == nullptr) {
      if (code != kCasErrSyntax && code != kCasErrReservedName) FuzzFail("null tree without a parse error");
      // The reader delivers at most the text, its virtual brackets and ';'.
      if (position < 0 || static_cast<size_t>(position) > 2 * size + 1) FuzzFail("position out of range");
    } else if (code != kCasOk || position != 0) {
      FuzzFail("a tree with an error reported");
    }
  }
  CasResetPool();
  return 0;
}
