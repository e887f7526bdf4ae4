// The folder and variable commands: create, select, lock and delete
// folders; delete, lock, rename, move and copy variables; type names; the
// one-letter variables cleared.

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/commands/prg_arg_reader.h"
#include "backup/program/commands/prg_folder_status.h"
#include "backup/program/prg_core_commands.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_graph_services.h"
#include "backup/program/prg_scan.h"

namespace {

constexpr int kMaxNames = 99;
constexpr char kSystem[] = "system";

// True when the next argument's text is the folder name "system", which
// each folder command answers with a number of its own.
bool NextIsSystem(const char* cursor) {
  // cursor is this function's own copy, so the caller's position stays put and the argument can
  // still be parsed from its start.
  prg::SkipBlanks(&cursor);
  int length = 0;
  prg::ArgumentEnd(cursor, &length);
  while (length > 0 && cursor[length - 1] == ' ') --length;
  // The length test makes the match exact: "system" with a blank behind it is trimmed from 7 to 6
  // and matches, while "system2" stays at 7 and does not.
  return length == 6 && std::strncmp(cursor, kSystem, 6) == 0;
}

// One folder argument and nothing else.
int OneFolder(const char** cursor, PrgVarRef* ref, int systemError) {
  // Tested on the raw text before parsing, so that the command's own error wins over whatever the
  // reference parser would say.
  if (NextIsSystem(*cursor)) return systemError;
  PrgArgReader args(cursor, 1, 1, prg::kSyntax);
  if (const int code = args.Reference(ref, kUsageFolder); code != 0) return code;
  return args.End();
}

// Fills the caller's two 9-byte buffers from ref, which stays unchanged. A folder that was written
// out is kept; an empty one is resolved as for writing. Callers may use the buffers only when 0
// comes back.
int Resolved(const PrgVarRef& ref, char* folder, char* name) {
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  if (folder[0] != 0) return 0;
  return PrgFolderStatusToError(McsResolveWriteFolder(folder, name));
}

int DelFolder(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = OneFolder(cursor, &ref, prg::kLocked); code != 0) return code;
  const int status = McsDeleteFolder(ref.folder);
  // For this call '@' counts as success, so it must be caught before the status is mapped to an
  // error.
  return status == '@' ? 0 : PrgFolderStatusToError(status);
}

int NewFolder(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = OneFolder(cursor, &ref, prg::kReservedName); code != 0) return code;
  int index = 0;
  const int status = McsCreateFolder(ref.folder, &index);
  // Status 'B' gets its own treatment: NewFolder then returns 0 for an ordinary folder and
  // kReservedName only for main and library. Everything else, 0 included, goes through the
  // mapping.
  if (status != 'B') return PrgFolderStatusToError(status);
  const bool fixed = std::strcmp(ref.folder, "main") == 0 || std::strcmp(ref.folder, "library") == 0;
  return fixed ? prg::kReservedName : 0;
}

int SetFolder(const char** cursor) {
  if (NextIsSystem(*cursor)) return prg::kFolder;
  PrgArgReader args(cursor, 1, 2, prg::kSyntax);
  PrgVarRef ref{};
  if (const int code = args.Reference(&ref, kUsageFolder); code != 0) return code;
  PrgVarRef target{};
  const bool keep = args.More();
  if (keep)
    if (const int code = args.Reference(&target, kUsageStore); code != 0) return code;
  // All arguments are checked before any folder is created or selected, so a malformed statement
  // changes nothing.
  if (const int code = args.End(); code != 0) return code;
  if (std::strcmp(ref.folder, "library") == 0) return prg::kFolder;
  // Has to be read before the switch below; afterwards the old name would be gone. SetFolder(b,v)
  // issued in folder a stores "a" in v.
  char previous[9] = {};
  memstore::CurrentFolderName(previous);
  // Selecting a folder that cannot be found creates it first.
  if (McsFindFolder(ref.folder, nullptr, nullptr) != 0) {
    int index = 0;
    if (const int status = McsCreateFolder(ref.folder, &index); status != 0) return PrgFolderStatusToError(status);
  }
  if (const int status = McsSetCurrentFolder(ref.folder, nullptr, nullptr); status != 0)
    return PrgFolderStatusToError(status);
  // The old name is stored only once the switch has worked. If storing fails, its error is
  // returned but the new folder stays selected.
  return keep ? PrgStoreText(target, previous) : 0;
}

int GetFolder(const char** cursor) {
  PrgArgReader args(cursor, 1, 1, prg::kSyntax);
  PrgVarRef target{};
  if (const int code = args.Reference(&target, kUsageStore); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  char current[9] = {};
  memstore::CurrentFolderName(current);
  return PrgStoreText(target, current);
}

int LockOrUnlockFolder(const char** cursor, bool lock) {
  PrgVarRef ref{};
  if (const int code = OneFolder(cursor, &ref, prg::kFolder); code != 0) return code;
  // Both calls report through the same status mapping, so only the direction differs between the
  // two commands.
  return PrgFolderStatusToError(lock ? McsLockFolderAll(ref.folder) : McsUnlockFolderAll(ref.folder));
}

int LockFolder(const char** cursor) { return LockOrUnlockFolder(cursor, true); }
int UnlockFolder(const char** cursor) { return LockOrUnlockFolder(cursor, false); }

// Up to 99 names with the usage given, all parsed before any is used.
int ReadNames(const char** cursor, int usage, std::vector<PrgVarRef>* refs) {
  // A 100th name is refused by the reader with kSyntax, and since callers act only on code 0, the
  // 99 before it are left alone too.
  PrgArgReader args(cursor, 1, kMaxNames, prg::kSyntax);
  do {
    PrgVarRef ref{};
    if (const int code = args.Reference(&ref, usage); code != 0) return code;
    refs->push_back(ref);
  } while (args.More());
  return args.End();
}

// Names are handled in order and the first failure ends the command. Those already locked or
// unlocked are not put back.
int LockOrUnlock(const char** cursor, bool lock) {
  std::vector<PrgVarRef> refs;
  if (const int code = ReadNames(cursor, kUsageUser, &refs); code != 0) return code;
  for (const PrgVarRef& ref : refs) {
    char folder[9];
    char name[9];
    if (const int code = Resolved(ref, folder, name); code != 0) return code;
    const int status = lock ? McsLockItem(folder, name) : McsUnlockItem(folder, name);
    if (status != 0) return PrgFolderStatusToError(status);
  }
  return 0;
}

int Lock(const char** cursor) { return LockOrUnlock(cursor, true); }
int Unlock(const char** cursor) { return LockOrUnlock(cursor, false); }

// Selects the system names that DelVar removes outright and reports as graph data; the rest are
// recreated or refused by DeleteOne.
bool IsSequenceOrConics(std::uint16_t token) {
  switch (token) {
    case 0xE437: case 0xE438: case 0xE43C: case 0xE43D: case 0xE441: case 0xE442:
    case 0xE455: case 0xE456: case 0xE457: case 0xE45C:
      return true;
    default:
      return false;
  }
}

// Deletes one DelVar name; *graphData is set when graph data went.
int DeleteOne(const PrgVarRef& ref, bool* graphData) {
  if (ref.kind == kRefSystem || ref.kind == kRefGraphFunction) {
    const std::uint16_t token = PrgNameToken(ref.name);
    // Graph functions skip the token test and are deleted by name whatever their token is.
    if (ref.kind == kRefGraphFunction || IsSequenceOrConics(token)) {
      const int status = McsDeleteItem(kSystem, ref.name);
      // Status '0' is accepted like 0, and graph data is then marked as changed all the same.
      if (status != 0 && status != '0') return PrgFolderStatusToError(status);
      *graphData = true;
      return 0;
    }
    if (token >= 0xE45D && token <= 0xE462)
      return PrgFolderStatusToError(McsCreateList(kSystem, ref.name, 12, 0, 1));
    // The remaining system names cannot be deleted and answer with the error that status '2' maps
    // to.
    return PrgFolderStatusToError('2');
  }
  char folder[9];
  char name[9];
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  if (folder[0] == 0 && McsResolveReadFolder(folder, name) != 0) return 0;  // absent: nothing to delete
  // Reached with a folder that was either written out or found by the read lookup, so a bare name
  // is deleted where it would be read.
  const int status = McsDeleteItem(folder, name);
  return status == '0' ? 0 : PrgFolderStatusToError(status);
}

int DelVar(const char** cursor) {
  std::vector<PrgVarRef> refs;
  if (const int code = ReadNames(cursor, kUsageExisting, &refs); code != 0) return code;
  bool graphData = false;
  int result = 0;
  for (const PrgVarRef& ref : refs) {
    result = DeleteOne(ref, &graphData);
    if (result != 0) break;
  }
  // Sent once after the loop rather than per name, and also after a failure, because names earlier
  // in the list may already have taken graph data with them.
  if (graphData) PrgGraph().PrgGraphDataChanged();
  return result;
}

int Rename(const char** cursor) {
  PrgArgReader args(cursor, 2, 2, prg::kSyntax);
  PrgVarRef old{};
  PrgVarRef fresh{};
  if (const int code = args.Reference(&old, kUsageUser); code != 0) return code;
  if (const int code = args.Reference(&fresh, kUsageNew); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  char folder[9];
  char name[9];
  if (const int code = Resolved(old, folder, name); code != 0) return code;
  // Only the name part of the second argument is used, so the item stays in its folder.
  const int status = McsRenameItem(folder, name, fresh.name);
  return status == '0' ? 0 : PrgFolderStatusToError(status);
}

int MoveVar(const char** cursor) {
  PrgArgReader args(cursor, 2, 3, prg::kSyntax);
  PrgVarRef item{};
  PrgVarRef from{};
  PrgVarRef to{};
  // Only item.name is used from this reference; the folders come from the arguments that follow.
  if (const int code = args.Reference(&item, kUsageNew); code != 0) return code;
  if (const int code = args.Reference(&from, kUsageFolder); code != 0) return code;
  if (args.More())
    if (const int code = args.Reference(&to, kUsageFolder); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  // Source and destination being the same leaves nothing to move, and the item is not even looked
  // up.
  if (std::strcmp(from.folder, to.folder) == 0) return 0;
  const int status = McsMoveItemToNew(from.folder, item.name, to.folder, item.name);
  return status == '0' ? 0 : PrgFolderStatusToError(status);
}

int CopyVar(const char** cursor) {
  PrgArgReader args(cursor, 2, 2, prg::kSyntax);
  PrgVarRef source{};
  PrgVarRef target{};
  if (const int code = args.Reference(&source, kUsageUser); code != 0) return code;
  if (const int code = args.Reference(&target, kUsageUser); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  char sf[9], sn[9], tf[9], tn[9];
  std::memcpy(sf, source.folder, 9);
  std::memcpy(sn, source.name, 9);
  // The source is looked up as for reading and the target as for writing, so the two bare names
  // may resolve to different folders.
  if (sf[0] == 0 && McsResolveReadFolder(sf, sn) != 0) return 0;  // absent source
  if (const int code = Resolved(target, tf, tn); code != 0) return code;
  // Copying an item onto itself must stop here: the types would match below, and the target, which
  // is also the source, would be deleted before the copy.
  if (std::strcmp(sf, tf) == 0 && std::strcmp(sn, tn) == 0) return 0;
  std::uint8_t type = 0;
  // Fetches the source's type for the comparison with the target; status '0' ends the command
  // quietly.
  if (const int status = McsFindItem(sf, sn, &type, nullptr, nullptr, nullptr); status != 0)
    return status == '0' ? 0 : PrgFolderStatusToError(status);
  // An item can be found and still have the type name NONE, which counts as undefined here.
  if (std::strcmp(PrgTypeName(sf, sn), "NONE") == 0) return prg::kUndefinedVariable;
  std::uint8_t targetType = 0;
  // An old target is removed only when it has the source's type. One of another type stays, and
  // the copy call's status then decides the result.
  if (McsFindItem(tf, tn, &targetType, nullptr, nullptr, nullptr) == 0 && targetType == type)
    if (const int status = McsDeleteItem(tf, tn); status != 0) return PrgFolderStatusToError(status);
  return PrgFolderStatusToError(McsCopyItemToNew(sf, sn, tf, tn));
}

int GetType(const char** cursor) {
  PrgArgReader args(cursor, 2, 2, prg::kSyntax);
  PrgVarRef item{};
  PrgVarRef target{};
  if (const int code = args.Reference(&item, kUsageUser); code != 0) return code;
  if (const int code = args.Reference(&target, kUsageStore); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  char folder[9];
  char name[9];
  std::memcpy(folder, item.folder, 9);
  std::memcpy(name, item.name, 9);
  // A bare name that cannot be resolved is no error for this command; the answer stored is "NONE".
  if (folder[0] == 0 && McsResolveReadFolder(folder, name) != 0) return PrgStoreText(target, "NONE");
  return PrgStoreText(target, PrgTypeName(folder, name));
}

int ClearAToZ(const char** cursor) {
  char folder[9] = {};
  PrgArgReader args(cursor, 0, 1, prg::kSyntax);
  // End is called only in this branch, since without a read it would report the count error.
  if (args.More()) {
    PrgVarRef ref{};
    if (const int code = args.Reference(&ref, kUsageFolder); code != 0) return code;
    if (const int code = args.End(); code != 0) return code;
    std::memcpy(folder, ref.folder, 9);
    // Tested once up front, so a wrong folder name is reported instead of being taken for 26
    // absent variables.
    if (McsFindFolder(folder, nullptr, nullptr) != 0) return prg::kFolder;
  } else {
    memstore::CurrentFolderName(folder);
    // No argument was read, so nothing has moved the cursor past this statement yet.
    PrgSkipStatement(cursor);
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const char name[2] = {letter, 0};
    const int status = McsDeleteItem(folder, name);
    // Letters without a variable give '0' and are passed over. Another status stops the loop: a
    // failure at c leaves a and b deleted and d to z untouched.
    if (status != 0 && status != '0') return PrgFolderStatusToError(status);
  }
  return 0;
}

constexpr PrgNamedCommand kFolderRows[] = {
    {"DelFolder", DelFolder}, {"DelVar", DelVar},         {"GetFolder", GetFolder},       {"GetType", GetType},
    {"Lock", Lock},           {"MoveVar", MoveVar},       {"NewFolder", NewFolder},       {"Rename", Rename},
    {"SetFolder", SetFolder}, {"Unlock", Unlock},         {"CopyVar", CopyVar},           {"LockFolder", LockFolder},
    {"UnlockFolder", UnlockFolder}, {"Clear_a_z", ClearAToZ},
};

}  // namespace

int PrgFolderCommandRows(const PrgNamedCommand** rows) {
  *rows = kFolderRows;
  // The count follows the table, 14 rows here, so a new command needs only its row. The table is
  // static, and the caller must not free it.
  return static_cast<int>(sizeof kFolderRows / sizeof kFolderRows[0]);
}
