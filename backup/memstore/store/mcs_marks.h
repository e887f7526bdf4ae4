#pragma once
// Marks and locks of items and folders, as the variable manager and the
// applications set them: selection mark 0x80, current mark 0x40, locked bit
// 0x01 (on items and folders alike). Marks are not changes of the store's
// contents: they do not touch the change mask.

// 0 or the lookup's code.
int McsSelectItem(const char* folder, const char* name);
int McsDeselectItem(const char* folder, const char* name);
// Every item of the folder: 0 or 64.
int McsSelectAllItems(const char* folder);
int McsDeselectAllItems(const char* folder);
// The folder's own mark and all its items' marks: 0 or 64.
int McsSelectFolder(const char* folder);
int McsDeselectFolder(const char* folder);
// Folders of indexes 2 to 89 that have a name.
void McsSelectAllFolders();
void McsDeselectAllFolders();

int McsMarkItemCurrent(const char* folder, const char* name);
// Clears the current mark of all the folder's items: 0 or 64.
int McsClearItemMarks(const char* folder);
// 0 with the first item (directory order) that has the current mark, its
// name in out9 (zeroed first); 48 when none; 64 for a missing folder.
int McsFindCurrentItem(const char* folder, char* out9);
int McsMarkFolderCurrent(const char* folder);
// Clears the folder current mark of indexes 2 to 89 that have a name.
void McsClearFolderCurrentMarks();

// Sets or clears the folder's locked bit, then locks or unlocks each item,
// stopping at the first failure (its status). 0, 64, 52.
int McsLockFolderAll(const char* folder);
int McsUnlockFolderAll(const char* folder);

// 1 when the item exists and is locked, else 0.
int McsIsItemLocked(const char* folder, const char* name);

// Clears the open and run marks of every item of the folder: 0 or 64.
int McsClearInUseMarks(const char* folder);

// Whether the store changed since the window of this client last asked:
// McsTestAndClearChanged(client + 55); window types 201 to 255 use bits 0
// to 54 (client + 55 - 256), where the mask has room for them.
int McsTestChangedFor(int client);
