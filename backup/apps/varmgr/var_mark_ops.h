#pragma once
// The operations on marked folders and items shared by the folder window
// and the variable list. A refusal is shown per item; OK goes on, any
// other answer stops the rest. Each returns 1 to go on with the next
// folder, 0 to stop.
#include <string>
#include <vector>

// Locks or unlocks the folder (its lock bit when setFolderBit) and each
// marked item of it. withPath shows "folder\name" in refusals.
int VarLockMarked(const char* folder, bool lock, bool withPath, bool setFolderBit);

// Deletes each marked item of the folder, then, when deleteFolder, the
// folder itself.
int VarDeleteMarked(const char* folder, bool withPath, bool deleteFolder);

// Moves or copies each marked item of source (stored names, in order) to
// target under the same name.
int VarMoveCopyMarked(const char* target, const char* source, bool copy);

// The names (stored, NUL-terminated) of the folder's items carrying the
// mark bit, in directory order.
std::vector<std::string> VarMarkedItems(const char* folder);
