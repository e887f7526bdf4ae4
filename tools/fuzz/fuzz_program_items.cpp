// libFuzzer target: program and function items of any bytes, as they may
// arrive in a restored backup, and compiled sources, run on a clock where
// waiting takes no time, with every dialog closed and a statement budget
// that ends endless loops. The first byte chooses: a raw 'G' item run as a
// program, a raw 'H' item called from an expression, or a source (the rest
// as program text) stored and compiled, then run. A run never reads outside
// the item, leaves no error frame pushed and no call level open (a paused
// run's levels are dropped by the harness).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/memstore/program/prg_compile.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_runner.h"
#include "platform/clock.h"
#include "testing/jump_clock.h"
#include "tools/casline/casline_options.h"
#include "tools/prgline/prgline_session.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxInputBytes = 8192;
constexpr std::uint64_t kBudget = 2000;

void WriteItem(std::uint8_t type, const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> item(data, data + size);
  while (item.size() < 4 || item.size() % 4 != 0) item.push_back(0);
  McsWriteItem("main", "fz", type, static_cast<std::uint32_t>(item.size()), item.data());
}

void WriteSource(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> source(data, data + size);
  for (std::uint8_t& b : source)
    if (b == 0 || b == 0xFF) b = '\r';  // the source's own marks come from the harness
  std::vector<std::uint8_t> item(12, 0);
  item.push_back(0);  // no parameters
  item.insert(item.end(), source.begin(), source.end());
  item.push_back(0xFF);
  memstore::StoreLe32(item.data(), static_cast<std::uint32_t>(item.size() - 12));
  memstore::StoreLe32(item.data() + 8, 1);
  while (item.size() % 4 != 0) item.push_back(0);
  if (McsWriteItem("main", "fz", memstore::kItemTypeProgram, static_cast<std::uint32_t>(item.size()), item.data()) != 0)
    return;
  TokCompileProgram("main", "fz", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxInputBytes) return 0;
  static testsupport::JumpClock clock;
  static platform::ScopedClock scoped(clock);
  static prgline::Session* session = [] {
    auto* started = new prgline::Session();
    if (!started->Start(casline::Options{})) FuzzFail("the core did not start");
    return started;
  }();
  (void)session;
  PrgSetStatementBudget(kBudget);
  PrgResetRunCounters();
  McsDeleteItem("main", "fz");
  const int choice = data[0] % 3;
  int code = 0;
  if (choice == 0) {
    WriteItem(memstore::kItemTypeProgram, data + 1, size - 1);
    code = PrgRunProgram("main", "fz", "");
  } else if (choice == 1) {
    WriteItem(memstore::kItemTypeFunction, data + 1, size - 1);
    CasAppResetPool();
    BcdComplex number{};
    std::vector<std::uint8_t> buffer(kCasCommandStoredBytes, 0);
    int error = 0;
    CasRunCommandText("fz(1)", 5, &number, buffer.data(), &error, 0, static_cast<std::uint16_t>(buffer.size()));
  } else {
    WriteSource(data + 1, size - 1);
    code = PrgRunProgram("main", "fz", "");
  }
  if (CasErrorDepth() != 0) FuzzFail("an error frame was left pushed");
  if (code == 105) {
    McsResetLocalFrames();
    McsDeleteItem("@APLWORK", "prg_kADR");
    McsDeleteItem("@APLWORK", "prg_kCTR");
  }
  if (memstore::LocalDepth() != 0) FuzzFail("a call level was left open");
  McsDeleteItem("main", "fz");
  CasAppResetPool();
  return 0;
}
