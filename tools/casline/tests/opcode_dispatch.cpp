// Every opcode that the opcode list marks built has its handler registered
// in the programs that assemble the engine: casline's session and the
// libBackup.so the wizard loads. A part whose start call was dropped or
// never made would leave its kinds with the missing-handler stand-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/program/prg_runner.h"
#include "backup/program/prg_status_error.h"
#include "tools/casline/casline_session.h"

namespace {

std::vector<unsigned> OpcodesWhere(bool built) {
  std::vector<unsigned> opcodes;
  for (unsigned op = 0; op < 256; ++op)
    if (CasOpcodeOwner(op) != CasOwner::kNone && CasOpcodeBuilt(op) == built) opcodes.push_back(op);
  return opcodes;
}

template <typename Query>
void ExpectBuiltOpcodesDispatch(Query registered) {
  const std::vector<unsigned> built = OpcodesWhere(true);
  ASSERT_FALSE(built.empty());
  for (unsigned op : built) EXPECT_TRUE(registered(static_cast<std::uint8_t>(op))) << "opcode " << op;
  // The query can tell a missing handler: kinds still to be built have none.
  for (unsigned op : OpcodesWhere(false)) EXPECT_FALSE(registered(static_cast<std::uint8_t>(op))) << "opcode " << op;
}

TEST(OpcodeDispatch, EveryBuiltOpcodeHasItsHandlerInCaslinesSession) {
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  ExpectBuiltOpcodesDispatch(cas::HandlerRegistered);
}

TEST(OpcodeDispatch, EveryBuiltOpcodeHasItsHandlerInLibBackup) {
  const std::string path = ROMWRIGHT_BIN_DIR "/libBackup.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The library's own copy of the query, which asks the engine its core
  // started when it was loaded.
  void* address = dlsym(library, "_ZN3cas17HandlerRegisteredEh");
  ASSERT_NE(address, nullptr) << dlerror();
  ExpectBuiltOpcodesDispatch(reinterpret_cast<bool (*)(std::uint8_t)>(address));
  EXPECT_EQ(dlclose(library), 0) << dlerror();
}

TEST(ProgramServices, CaslinesSessionInstallsTheApplicationsServicesUntilItStops) {
  {
    casline::Session session;
    ASSERT_TRUE(session.Start(casline::Options{}));
    EXPECT_EQ(cas::CurrentProgramServices().runFromExpression, &PrgRunFunction);
    EXPECT_EQ(cas::CurrentProgramServices().mcsStatusToError, &PrgMcsStatusToError);
    EXPECT_EQ(cas::CurrentProgramServices().mcsStatusToError('@'), 111);
  }
  EXPECT_NE(cas::CurrentProgramServices().runFromExpression, &PrgRunFunction);
  EXPECT_EQ(cas::CurrentProgramServices().mcsStatusToError('@'), 4) << "core stop puts the defaults back";
}

}  // namespace
