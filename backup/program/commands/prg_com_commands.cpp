// The transfer commands check their argument like real transfers but have
// no unit-to-unit link behind them: each ends with 10 once the argument is
// valid. The port commands switch the port setting byte.

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/system_flags.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/commands/prg_arg_reader.h"
#include "backup/program/prg_core_commands.h"
#include "backup/program/prg_errors.h"

namespace {

enum class Transfer { kSend, kReceive, kSendVar };

constexpr std::uint16_t kUndefinedMarkerCode = 31;

// A fresh Local (a real holding the undefined marker) in a local folder
// becomes the real 0.
void ClearLocalUndefined(const char* folder, const char* name) {
  // Only the first six characters are compared, so folders with a longer name after this prefix
  // count as local too.
  if (std::strncmp(folder, "@LOCAL", 6) != 0) return;
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0 || type != 1 || size != sizeof(BcdReal)) return;
  BcdReal value{};
  std::memcpy(value.bytes, data, sizeof value.bytes);
  // Only this one marker is replaced; ordinary reals and other error values stay as they are.
  if (BcdKindOf(value) != BcdKind::Error || BcdErrorCode(value) != kUndefinedMarkerCode) return;
  const BcdReal zero{};
  McsWriteItem(folder, name, 1, sizeof zero, zero.bytes);
}

// Checks run from argument to reference kind to folder, and the first failure decides the code.
// The transfer kind changes which references are refused, how the folder is resolved and which
// side effect happens before the final code.
int TransferCommand(const char** cursor, Transfer transfer) {
  PrgArgReader args(cursor, 1, 1);
  PrgVarRef ref{};
  if (!args.More()) return prg::kArgument;
  if (const int code = args.Reference(&ref, kUsageExisting); code != 0) return code;
  // Whatever End reports, the command answers kArgument.
  if (const int code = args.End(); code != 0) return prg::kArgument;
  char folder[9];
  char name[9];
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  switch (ref.kind) {
    case kRefSystem: {
      const std::uint16_t token = PrgNameToken(ref.name);
      // The six tokens 0xE45D to 0xE462 are the ones DelVar recreates as lists; other system names
      // are refused.
      if (token < 0xE45D || token > 0xE462) return prg::kArgumentType;
      std::strcpy(folder, "system");
      break;
    }
    case kRefPlain:
      break;
    // The three transfers differ here: Send reports a wrong type, Receive a locked name, and
    // SendVar goes on.
    case kRefGraphFunction:
      if (transfer == Transfer::kSend) return prg::kArgumentType;
      if (transfer == Transfer::kReceive) return prg::kLocked;
      break;
    case kRefElement:
    case kRefMatrixElement:
      return prg::kDataType;
    default:
      return transfer == Transfer::kSend ? prg::kArgumentType : prg::kArgument;
  }
  // An empty folder means the name was given without one. Receive resolves it as a write target,
  // the other two as something to read.
  if (folder[0] == 0) {
    const int status = transfer == Transfer::kReceive ? McsResolveWriteFolder(folder, name)
                                                      : McsResolveReadFolder(folder, name);
    // A failed lookup is not an error in itself: the current folder is used instead, and only when
    // that cannot be had either does the command stop.
    if (status != 0 && memstore::CurrentFolderName(folder) != 0) return prg::kMemory;
  }
  if (transfer == Transfer::kSend) McsDeleteItem("@APLWORK", "com_temp");
  // Has to follow the folder resolution, because the test for a local folder needs the resolved
  // name.
  if (transfer == Transfer::kSendVar) ClearLocalUndefined(folder, name);
  return prg::kCommunication;
}

int Send(const char** c) { return TransferCommand(c, Transfer::kSend); }
int Receive(const char** c) { return TransferCommand(c, Transfer::kReceive); }
int SendVar(const char** c) { return TransferCommand(c, Transfer::kSendVar); }

int OpenPort(const char** cursor) {
  // The rest of the statement is passed over unread, so arguments are neither checked nor
  // reported.
  PrgSkipStatement(cursor);
  SysComModeByte(1);
  return 0;
}

int ClosePort(const char** cursor) {
  PrgSkipStatement(cursor);
  SysComModeByte(0);
  return 0;
}

// Several names share one handler, so a change to Receive also changes Receive38k and GetVar38k.
constexpr PrgNamedCommand kComRows[] = {
    {"OpenComPort38k", OpenPort}, {"CloseComPort38k", ClosePort}, {"Receive", Receive},
    {"Send", Send},               {"Send38k", Send},               {"Receive38k", Receive},
    {"SendVar38k", SendVar},      {"GetVar38k", Receive},
};

}  // namespace

int PrgComCommandRows(const PrgNamedCommand** rows) {
  *rows = kComRows;
  return static_cast<int>(sizeof kComRows / sizeof kComRows[0]);
}
