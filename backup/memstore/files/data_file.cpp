/*
 * Tracks one object's names and its sticky error, which taking new names clears. Close, ErrorText
 * and the name checks are virtual, so SetNames, CheckNames and ShowError work with the derived
 * class's behaviour.
 */
#include "backup/memstore/files/data_file.h"

#include "backup/memstore/messages/error_box.h"
#include "backup/memstore/messages/language.h"

namespace {

constexpr int kErrorTitleMessage = 340;  // "ERROR!"

}  // namespace

void DataFile::SetName(const char* text) {
  name_.InitFromText(text);
  SetError(0);
}

void DataFile::SetFolder(const char* text) {
  folder_.InitFromText(text);
  SetError(0);
}

int DataFile::Open(int, uint32_t) { return Good(); }

int DataFile::Read(void*, uint32_t) { return 0; }
int DataFile::Write(const void*, uint32_t) { return 0; }

int DataFile::Rename(const char* name, const char* folder) {
  SetNames(name, folder);
  return 0;
}

int DataFile::CheckName(const char*) { return 0; }
int DataFile::CheckFolder(const char*) { return 0; }

void DataFile::ErrorText(CalcString& out) {
  if (Failed()) {
    out = errorText_;
  } else {
    out.InitFromText("");
  }
}

void DataFile::SetNames(const char* name, const char* folder) {
  // Closes while the old names are still in place, since an overriding Close may do more than
  // clear the bit.
  if (IsOpen()) Close();
  name_.InitFromText(name);
  folder_.InitFromText(folder);
  SetError(0);
}

void DataFile::SetError(int code) {
  errorCode_ = code;
  if (code != 0) {
    flags_ |= kErrorBit;
  } else {
    flags_ &= ~kErrorBit;
    // Clearing the text too keeps an old explicit message from appearing under a later error code.
    errorText_.InitFromText("");
  }
}

void DataFile::SetErrorText(const char* text) {
  errorText_.InitFromText(text);
  errorCode_ = -1;
  flags_ |= kErrorBit;
}

int DataFile::CheckNames() {
  const int code = CheckName(name_.Text());
  // Passes the stored folder rather than Folder(), so an empty one is checked as it stands.
  return code != 0 ? code : CheckFolder(folder_.Text());
}

void DataFile::ShowError() {
  CalcString text;
  ErrorText(text);
  memstore::ShowErrorBox(SysMessageText(kErrorTitleMessage), text.Text(), true);
}
