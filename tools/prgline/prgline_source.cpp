/*
 * Splits a source text into programs and functions, then stores and compiles them one by one.
 * LoadSource first gathers the whole text into items, so a stray line before the first header is
 * reported before anything is written. Each item then goes through Store in source order:
 * conversion to calculator text, a write to the item store, compilation there. The first failure
 * ends the load, and items stored before it stay.
 */
#include "tools/prgline/prgline_source.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "backup/memstore/program/prg_compile.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "tools/casline/casline_text.h"

namespace prgline {

namespace {

constexpr std::uint32_t kKindProgram = 1;

struct Item {
  std::uint8_t type = 0;
  std::string name;
  std::string parameters;
  std::string body;  // calculator text, statements separated by carriage returns
  int line = 0;
};

// "Program name(params)" or "Function name(params)": true with the item's
// type, name and parameters.
bool ParseHeader(const std::string& line, Item* item) {
  std::string rest;
  if (line.rfind("Program ", 0) == 0) {
    item->type = memstore::kItemTypeProgram;
    rest = line.substr(8);
  } else if (line.rfind("Function ", 0) == 0) {
    item->type = memstore::kItemTypeFunction;
    rest = line.substr(9);
  } else {
    return false;
  }
  // The first "(" and the last ")" bound the parameters, so "Program f(a,b)" gives "f" and "a,b";
  // text after the last ")" is dropped.
  const std::size_t open = rest.find('(');
  const std::size_t close = rest.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  item->name = rest.substr(0, open);
  item->parameters = rest.substr(open + 1, close - open - 1);
  return true;
}

bool Store(const Item& item, std::string* error) {
  std::string name;
  std::string parameters;
  std::string body;
  std::string detail;
  if (!casline::LineToCalcText(item.name, &name, &detail) ||
      !casline::LineToCalcText(item.parameters, &parameters, &detail) ||
      !casline::LineToCalcText(item.body, &body, &detail)) {
    *error = "line " + std::to_string(item.line) + ": " + detail;
    return false;
  }
  // Measured after conversion, so the limit counts calculator bytes, not the UTF-8 bytes typed.
  if (name.empty() || name.size() > 8) {
    *error = "line " + std::to_string(item.line) + ": a name of 1 to 8 bytes is needed";
    return false;
  }
  // A 12-byte header comes first: source length at 0, kind at 8, the rest zero. Parameters "x" and
  // body "x+1" make 6 source bytes with the zero and 0xFF; 18 bytes in all are padded to 20, while
  // the length field stays 6.
  const std::string source = parameters + std::string(1, '\0') + body + "\xFF";
  std::vector<std::uint8_t> data(12 + source.size(), 0);
  memstore::StoreLe32(data.data(), static_cast<std::uint32_t>(source.size()));
  memstore::StoreLe32(data.data() + 8, kKindProgram);
  std::memcpy(data.data() + 12, source.data(), source.size());
  while (data.size() % 4 != 0) data.push_back(0);
  char folder[9] = {};
  char item9[9] = {};
  std::strncpy(item9, name.c_str(), 8);
  McsResolveWriteFolder(folder, item9);
  if (const int status = McsWriteItem(folder, item9, item.type, static_cast<std::uint32_t>(data.size()), data.data());
      status != 0) {
    *error = item.name + ": the store refused the item (status " + std::to_string(status) + ")";
    return false;
  }
  // The compiler gets only folder and name, so the item must already be written.
  int position = 0;
  if (const int code = TokCompileProgram(folder, item9, &position); code != 0) {
    *error = item.name + ": compile error " + std::to_string(code) + " at offset " + std::to_string(position);
    return false;
  }
  return true;
}

}  // namespace

bool LoadSource(const std::string& source, std::string* error) {
  std::istringstream in(source);
  std::string line;
  std::vector<Item> items;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Item header;
    if (ParseHeader(line, &header)) {
      header.line = number;
      items.push_back(header);
      continue;
    }
    if (items.empty()) {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      *error = "line " + std::to_string(number) + ": a source starts with Program name(...) or Function name(...)";
      return false;
    }
    Item& item = items.back();
    // Blank lines before the first statement vanish, later ones stay: "", "a", "", "b" become
    // "a\r\rb".
    if (!item.body.empty()) item.body += '\r';
    item.body += line;
  }
  for (const Item& item : items)
    if (!Store(item, error)) return false;
  return true;
}

}  // namespace prgline
