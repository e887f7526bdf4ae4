#pragma once
// Emptying a folder of the live store.

// Unlocks the folder and its items, clears the items' in-use marks, then
// deletes the items from the first on; the first failing delete stops it and
// its status is returned. 0, 64 or a delete status.
int McsClearFolder(const char* folder);

// 64 for an empty or unknown folder name; otherwise deletes the folder's
// first item once for every item the folder held at the start, unlocking it
// first when asked; returns the last failure, or 0.
int McsDeleteAllItems(const char* folder, bool unlockFirst);
