#pragma once
// Program-local variable levels. Level n (1 to 40) keeps its variables in
// the fixed folder "@LOCAL<n>" (folder index 89 + n); the arena header's
// local depth counts the active levels. The program interpreter pushes and
// pops levels and empties them all after a program error.

constexpr int kMaxLocalLevels = 40;
constexpr int kLocalFolderIndexBase = 89;

constexpr int kLocalLevelsFull = 112;  // 'p': 40 levels are active
constexpr int kNoLocalLevel = 113;     // 'q': no level is active

// 112 when 40 levels are active; else the depth grows by one, folderName
// (9 bytes, may be null) receives the new level's folder name and the
// status of looking that folder up is returned. previousDepth and
// folderIndex may be null.
int McsPushLocalFrame(char* folderName, int* previousDepth, int* folderIndex);

// Empties the folder of a level (0 = the innermost) with McsClearFolder;
// popping level 0 successfully lowers the depth by one. 113 when level 0 is
// asked for with no level active, 68 for a level above 40.
int McsPopLocalFrame(int level);

// The folder name (9 bytes) of a level: 68 for a level outside 0 to 40;
// level 0 is replaced by the current depth, and 113 when that is 0.
int McsLocalFolder(char* name, int* level);

// "@LOCAL" followed by the level in decimal into a 9-byte buffer; a level
// outside 0 to 40 is written as 0.
void McsLocalFolderName(char* buffer, int level);

// Makes sure the name exists in the innermost local folder: when missing it
// is created as a 12-byte real item holding the "no value" error value
// (code 31). 113 when no level is active; else the write's status (0 when
// the name existed). level and folderIndex may be null.
int McsDeclareLocal(const char* name, int* level, int* folderIndex);

// Empties all 40 local folders and sets the depth to 0.
void McsResetLocalFrames();
