// storedemo: creates a calculator memory store, fills it with folders and
// items (lists, programs, a locked item ...), runs the consistency check
// and prints every folder and item with the memory figures.
// Exit code: 0 when every step worked and the check passed, 1 otherwise,
// 2 for a bad command line.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/text/calc_unicode.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_check.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_item_type.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_memory_info.h"
#include "backup/memstore/store/mcs_records.h"

namespace {

// Step raises this count and main reads it at the end, so one unexpected status makes the exit
// code 1 even when the consistency check passes.
int g_failures = 0;

// UTF-8 text padded with spaces to a width in characters.
std::string Pad(const std::string& text, size_t width) {
  // UTF-8 continuation bytes look like 10xxxxxx, so the bytes outside that pattern are the ones
  // counted as characters. A printf width would count bytes and shift the columns: a capital sigma
  // and x take 3 bytes but count as 2 characters, so width 10 adds 8 spaces.
  size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters >= width ? text : text + std::string(width - characters, ' ');
}

// Prints one store operation and its status.
void Step(const std::string& what, int status, int expected = 0) {
  // A refusal can be the right outcome: deleting the locked item passes 50 as expected, so 50
  // prints plainly there and 0 would be marked and counted.
  std::printf("  %s -> %3d%s\n", Pad(what, 52).c_str(), status, status == expected ? "" : "  UNEXPECTED");
  if (status != expected) ++g_failures;
}

// The name is read as a fixed field of 8 bytes, so name8 must have 8 readable bytes. An
// eight-letter name such as greeting leaves no room in them for a terminator, hence the ninth byte
// here.
std::string NameText(const char* name8) {
  char text[9];
  std::memcpy(text, name8, 8);
  text[8] = '\0';
  return memstore::CalcTextToUtf8(text);
}

// With item false, as List passes it for folders, the open and running bits are not reported; the
// other three are read alike for folders and items.
std::string FlagText(uint8_t flags, bool item) {
  std::string text;
  if (flags & memstore::kItemFlagLocked) text += "locked ";
  if (item && (flags & memstore::kItemFlagOpen)) text += "open ";
  if (item && (flags & memstore::kItemFlagRun)) text += "running ";
  if (flags & 0x40) text += "current ";
  if (flags & 0x80) text += "selected ";
  // Leaving here with "-" also keeps pop_back from running on an empty string, which is undefined.
  // Otherwise it drops the space after the last word.
  if (text.empty()) return "-";
  text.pop_back();
  return text;
}

// Item data of a given size whose bytes follow a simple pattern.
std::vector<uint8_t> Data(uint32_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  // The sum wraps at 256: with seed 5 and 512 bytes the pattern goes through all 256 values twice,
  // starting at 5 each time.
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
  return bytes;
}

// The size passed on is the length of the vector, so the store is not told of more bytes than the
// buffer holds.
int Write(const char* folder, const char* name, uint8_t type, uint32_t size, uint8_t seed) {
  const std::vector<uint8_t> data = Data(size, seed);
  return McsWriteItem(folder, name, type, size, data.data());
}

// The order matters, because later steps expect what earlier ones left behind. The three folders
// exist before anything is written into them, while main and @APLWORK are written to without being
// created here.
void Fill() {
  std::printf("Filling the store:\n");
  Step("create folder \"algebra\"", McsCreateFolder("algebra", nullptr));
  Step("create folder \"stats\"", McsCreateFolder("stats", nullptr));
  Step("create folder \"games\"", McsCreateFolder("games", nullptr));
  Step("write main/x (real, 12 bytes)", Write("main", "x", kMcsTypeReal, 12, 1));
  Step("write main/z (complex, 24 bytes)", Write("main", "z", kMcsTypeComplex, 24, 2));
  Step("write main/greeting (string, 16 bytes)", Write("main", "greeting", kMcsTypeString, 16, 3));
  Step("write algebra/poly (stored expression, 48 bytes)", Write("algebra", "poly", kMcsTypeStoredExpr, 48, 4));
  Step("write algebra/solve (program, 512 bytes)", Write("algebra", "solve", kMcsTypeProgram, 512, 5));
  Step("write algebra/f (function, 96 bytes)", Write("algebra", "f", kMcsTypeFunction, 96, 6));
  Step("write stats/data1 (list, 1204 bytes)", Write("stats", "data1", kMcsTypeList, 1204, 7));
  Step("write stats/data2 (list, 244 bytes)", Write("stats", "data2", kMcsTypeList, 244, 8));
  Step("write stats/m (matrix, 400 bytes)", Write("stats", "m", kMcsTypeMatrix, 400, 9));
  Step("write games/tetris (program, 8192 bytes)", Write("games", "tetris", kMcsTypeProgram, 8192, 10));
  Step("write games/pic (picture, 3200 bytes)", Write("games", "pic", kMcsTypePicture, 3200, 11));
  // A name in the calculator's own letters: capital sigma and x.
  Step("write main/" + memstore::CalcTextToUtf8("\xEC\x78x") + " (list, 40 bytes)",
       Write("main", "\xEC\x78x", kMcsTypeList, 40, 12));
  Step("write @APLWORK/scratch (string, 8 bytes)", Write("@APLWORK", "scratch", kMcsTypeString, 8, 13));

  std::printf("Editing:\n");
  // The lock has to precede the delete, which expects the refusal 50. Because that delete is
  // refused, the folder games still has items when its own deletion is tried at the end.
  Step("lock games/tetris", McsLockItem("games", "tetris"));
  Step("delete games/tetris (locked: 50)", McsDeleteItem("games", "tetris"), 50);
  // When both edits succeed, data2 goes from 244 to 308 bytes and data1 from 1204 to 1004.
  Step("grow stats/data2 by 64 bytes at offset 4", McsInsertBytes("stats", "data2", 4, 64, 0));
  Step("shrink stats/data1 by 200 bytes at offset 0", McsRemoveBytes("stats", "data1", 0, 200));
  Step("rename algebra/f to g", McsRenameItem("algebra", "f", "g"));
  Step("move main/greeting to stats/hello", McsMoveItem("main", "greeting", "stats", "hello"));
  // The name solve already belongs to a program, and this write offers a string under it.
  Step("replace algebra/solve (program: 53)", Write("algebra", "solve", kMcsTypeString, 8, 14), 53);
  // The other sizes written in this function are multiples of 4; 6 is not, and this write is
  // expected to be refused.
  Step("write with size 6 (16)", Write("main", "odd", kMcsTypeString, 6, 15), 16);
  Step("delete @APLWORK/scratch", McsDeleteItem("@APLWORK", "scratch"));
  Step("set current folder \"algebra\"", McsSetCurrentFolder("algebra", nullptr, nullptr));
  Step("delete folder \"main\" (fixed: 70)", McsDeleteFolder("main"), 70);
  Step("delete folder \"games\" (not empty: 69)", McsDeleteFolder("games"), 69);
}

void List() {
  std::printf("\nFolders (index, name, items, flags) and their items (name, type, size, flags):\n");
  for (int index = 1; index <= 134; ++index) {
    McsFolderEntry* folder = nullptr;
    // Unused slots are passed over, so the printed indexes can have gaps.
    if (McsFolderByIndex(index, &folder) != 0 || folder->IsEmptySlot()) continue;
    std::printf("%3d  %s %5u items  %s\n", index, Pad(NameText(folder->Name()), 10).c_str(), folder->ItemCount(),
                FlagText(folder->Flags(), false).c_str());
    for (uint32_t k = 0; k < folder->ItemCount(); ++k) {
      const McsDirEntry* e = memstore::DirEntryAt(folder, k);
      std::printf("       %s %-11s %3u %7u bytes  %s\n", Pad(NameText(e->Name()), 10).c_str(), McsItemTypeName(e->Type()),
                  e->Type(), e->Size(), FlagText(e->Flags(), true).c_str());
    }
  }
  // This buffer has no room for a terminator after 8 name bytes; NameText adds one in its own
  // copy.
  char current[8];
  if (McsGetCurrentFolder(current, nullptr, nullptr) == 0) {
    std::printf("\nCurrent folder: %s\n", NameText(current).c_str());
  }
  uint32_t total = 0, used = 0, free = 0;
  McsMemoryInfo(&total, &used, &free);
  std::printf("Memory: %u bytes total, %u used, %u free\n", total, used, free);
}

}  // namespace

int main(int argc, char** argv) {
  // An argument of any kind ends the run before a store is created. Help goes to stdout with code
  // 0; anything else gets the same text on stderr with code 2.
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fprintf(help ? stdout : stderr,
                 "Usage: storedemo\n"
                 "Creates a calculator memory store, fills it with folders and items,\n"
                 "checks it and lists it. Exit code 0 when everything worked and the\n"
                 "check passed, 1 otherwise.\n");
    return help ? 0 : 2;
  }
  if (McsInitArena() != 0) {
    std::fprintf(stderr, "storedemo: cannot create the memory store\n");
    return 1;
  }
  Fill();
  List();
  int position = 0;
  // The check runs after all edits and the listing, and before the arena is released. The position
  // is printed only when the check fails.
  const int check = McsCheckArena(&position);
  if (check == 0) {
    std::printf("Check: passed\n");
  } else {
    std::printf("Check: FAILED with code %d at %d\n", check, position);
  }
  McsFreeArena(McsArenaBase());
  if (g_failures != 0) std::printf("%d step(s) gave an unexpected status\n", g_failures);
  // Neither result hides the other: a passed check with one unexpected step still gives 1.
  return check == 0 && g_failures == 0 ? 0 : 1;
}
