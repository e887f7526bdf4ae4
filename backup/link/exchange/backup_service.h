#pragma once
// The backup service: what the exports of libBackup.so do. Each call makes
// its own exchange document, connects to the calculator (device from the
// device settings), works and disconnects before it returns. Called from
// one thread at a time; each blocks until its transfers end, running the
// modal progress dialogs on the calling thread.

// Backs the calculator up into the next free "backup_%04d.mcs" / ".fls"
// pair of the backup folder: 1 when both files are whole on disk, or when
// the calculator's OS version is "0300" or later (no backup is made); 0
// otherwise, with no file of this call left behind.
int BackupServiceSave();
// Sends the most recently written complete backup back to the calculator:
// 1 when both images went over; 0 otherwise. With no complete backup it
// says so and sends nothing.
int BackupServiceRestore();
// Connects and closes the link: 1, or 0 when no calculator answered.
int BackupServiceClose();
// The number of the last backup file allocated, -1 before any.
int BackupServiceLastNumber();
