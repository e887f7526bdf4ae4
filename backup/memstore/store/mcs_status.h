#pragma once
// Status codes of the memory store. Many are character codes ('0' = 48 ...)
// because callers and stored data compare them as such; the values are
// fixed. 0 is success.

namespace memstore {

constexpr int kOk = 0;
constexpr int kBadSize = 16;               // size or count not a non-zero multiple of 4 (write, insert)
constexpr int kNoRoomToInsert = 17;        // free space too small for an insertion
constexpr int kInsertOffsetPastEnd = 18;
constexpr int kWriteCountTooLarge = 19;
constexpr int kWriteRangePastEnd = 20;
constexpr int kWriteOffsetPastEnd = 21;
constexpr int kBadRemoveCount = 22;
constexpr int kRemoveRangePastEnd = 23;
constexpr int kRemoveOffsetPastEnd = 24;
constexpr int kReadCountTooLarge = 25;
constexpr int kReadRangePastEnd = 26;
constexpr int kReadOffsetPastEnd = 27;
constexpr int kItemNotFound = 48;          // '0'
constexpr int kItemNameExists = 49;        // '1'
constexpr int kItemLocked = 50;            // '2'
constexpr int kItemInUse = 52;             // '4'
constexpr int kTypeNotReplaceable = 53;    // '5'
constexpr int kFolderNotFound = 64;        // '@'
constexpr int kFolderExists = 66;          // 'B'
constexpr int kNoFreeFolderSlot = 67;      // 'C'
constexpr int kFolderIndexOutOfRange = 68; // 'D'
constexpr int kFolderNotEmpty = 69;        // 'E'
constexpr int kFixedFolder = 70;           // 'F'
constexpr int kFolderLocked = 71;          // 'G'
constexpr int kFolderIsCurrent = 72;       // 'H'
constexpr int kFolderHoldsItemInUse = 73;  // 'I'
constexpr int kNoRoomForItem = 80;         // 'P'
constexpr int kFolderFull = 83;            // 'S'
constexpr int kNoRoomToMove = 95;          // '_'
constexpr int kEmptyName = 240;
constexpr int kDirectoryInconsistent = 255;


// Consistency failures reported by McsCheckArena and McsCheckFolder.
constexpr int kCheckAreaLength = 192;         // area length differs from the entries' sizes + 20 each
constexpr int kCheckDirectoryLength = 193;    // directory does not hold exactly count entries
constexpr int kCheckEmptyFolderArea = 194;    // a folder without items has a non-empty area
constexpr int kCheckAddressOrder = 195;       // directory addresses decrease (or leave the data area)
constexpr int kCheckAddressStep = 196;        // difference of directory addresses not a multiple of 4
constexpr int kCheckLastDataEnd = 197;        // last item's data does not end at the area end
constexpr int kCheckZeroSize = 198;
constexpr int kCheckSizeAlignment = 199;
constexpr int kCheckOffsetOrder = 200;
constexpr int kCheckBlockZeroSize = 201;
constexpr int kCheckBlockSizeAlignment = 202;
constexpr int kCheckBlockSizeSum = 203;       // live block sizes differ from the block region (or it is misplaced)
constexpr int kCheckBlockAddress = 204;
constexpr int kCheckUsedFigure = 205;         // used memory differs from the layout (or the table is misplaced)
constexpr int kCheckOffsetAlignment = 206;
constexpr int kCheckDirectoryAlignment = 207;
constexpr int kCheckAreaEndAlignment = 208;
constexpr int kCheckOffsetChain = 209;
constexpr int kCheckTopOfData = 210;

}  // namespace memstore

