// libFuzzer target: command lines of any bytes evaluated and printed the
// way casline does it (text to tokens, the command driver, the printer), in
// every mode. The first byte chooses the mode: bit 0 complex, bit 1
// decimal, bit 2 degrees, bit 3 the Assistant display. The rest is UTF-8
// text, one command line per text line; later lines see the answers and
// variables of earlier ones. Every line must come back with a result or an
// error message, and leave no error frame pushed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

// Beyond this many bytes a line only repeats work already covered.
constexpr std::size_t kMaxInputBytes = 1024;
constexpr int kMaxLines = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxInputBytes) return 0;
  const std::uint8_t mode = data[0];
  casline::Options options;
  options.complexMode = (mode & 1) != 0 ? 2 : 1;
  options.decimalMode = (mode & 2) != 0 ? 1 : 0;
  options.angleUnit = (mode & 4) != 0 ? 0 : 1;
  options.assistant = (mode & 8) != 0;
  // One core for the whole run: starting a core per input would leave the
  // fuzzer a few runs a second. Variables stored by earlier inputs stay,
  // so a crash found late may need the inputs before it; each seed and
  // most crashes replay alone.
  static casline::Session* session = [] {
    auto* started = new casline::Session();
    if (!started->Start(casline::Options{})) FuzzFail("the core did not start");
    return started;
  }();
  session->SetModes(options);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t begin = 0;
  for (int line = 0; line < kMaxLines && begin <= text.size(); ++line) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string command = text.substr(begin, end - begin);
    begin = end + 1;
    const casline::LineResult result = session->Evaluate(command);
    if (CasErrorDepth() != 0) FuzzFail("an error frame was left pushed", command.c_str());
    if (!result.ok && result.calcText.empty()) FuzzFail("an error without a message", command.c_str());
  }
  return 0;
}
