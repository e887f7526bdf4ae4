#pragma once
// Writing one LINK record: an item of folder "@REV3", type 85, named after
// its application. Data:
//   a 4-byte header (u16 1, u16 0 unless given),
//   the opening tag "<LINK>" padded with 1 to 4 NULs to a multiple of 4,
//   one chunk per entry: "application TAB title TAB data", its NUL and 1 to
//   4 more NULs (a text of 7 bytes takes 12, one of 6 takes 8),
//   the closing tag "</LINK>" padded the same way,
//   four 0xFF bytes.
// Each step appends at the item's end through McsInsertData; a failing step
// writes nothing and returns false, leaving the record as far as it was
// written.

#include <cstdint>
#include <string>

constexpr uint8_t kLinkRecordType = 85;
constexpr int kLinkTextBytes = 256;

class LinkWriter {
 public:
  // False for an empty name or one longer than 8 bytes.
  bool SetName(const char* name);

  // Deletes the old record and writes a new 4-byte item holding the header
  // (1 and 0 when none is given). True when it was created.
  bool Begin(const uint8_t* header = nullptr);

  // Appends "<name>" or "</name>" with its padding; false when the record
  // is missing, is not type 85, or the tag would reach 256 bytes.
  bool Tag(const char* name, bool closing);

  // Appends one entry; false as for Tag, or when the entry's text would
  // reach 255 bytes (256 with its NUL).
  bool AddEntry(const char* application, const char* title, const char* data);

  // Appends the four 0xFF bytes.
  bool End();

  // The data-field helpers over the two 256-byte build buffers.
  char* Field(int which) { return which == 0 ? first_ : second_; }

 private:
  bool Append(const std::string& bytes);

  char name_[9] = {};
  char first_[kLinkTextBytes] = {};
  char second_[kLinkTextBytes] = {};
};

// Copies a piece into a data buffer of 256 bytes; false (buffer unchanged)
// when the piece is longer than 255 bytes.
bool LinkCopyField(char* buffer, const char* piece);

// Appends "," and a piece to a data buffer of 256 bytes; false (unchanged)
// when the joined text would pass 255 bytes.
bool LinkAppendField(char* buffer, const char* piece);

// Length of a chunk holding a text of `length` bytes: entries take the next
// multiple of 4 above length + 1, tags the next multiple of 4 above length.
inline uint32_t LinkEntryChunkBytes(uint32_t length) { return ((length + 1) / 4 + 1) * 4; }
inline uint32_t LinkTagChunkBytes(uint32_t length) { return (length / 4 + 1) * 4; }
