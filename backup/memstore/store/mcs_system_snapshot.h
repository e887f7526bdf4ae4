#pragma once
// Snapshots of folder "system": a type-83 item holding the raw bytes of the
// folder's whole area (directory, then data), then the folder's item count
// as a 4-byte little-endian word, then 4 zero bytes. Directory offsets count
// from the directory start, so the bytes stay valid wherever the area is put
// back.

constexpr int kNoRoomToRestore = 95;  // '_'
constexpr unsigned char kSnapshotItemType = 83;

// Writes the snapshot item: 0 or the write's status.
int McsSnapshotSystem(const char* folder, const char* name);

// Rebuilds "system" from the snapshot item and reloads the setup flags.
// 0 or the lookup's status; 95 when the store lacks room; 255 when the
// snapshot's bytes do not describe a sound folder (nothing is changed then);
// the status of unlocking or emptying "system"; else SysLoadSetupFlags's.
int McsRestoreSystem(const char* folder, const char* name);
