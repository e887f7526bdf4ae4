#pragma once
// The eigen vector files' fields and the matrices casline prints, as complex
// numbers: "re im; re im" pairs, and "{a,b}" or "[[a,b],[c,d]]" row by row.
#include <complex>
#include <string>
#include <vector>

#include "tools/casline/tests/vector_text.h"

namespace eigentext {

using Complex = std::complex<double>;
using Vector = std::vector<Complex>;

inline Vector Pairs(const std::string& field) {
  Vector out;
  for (const std::string& pair : vectortext::Split(field, ";")) {
    const std::vector<std::string> parts = vectortext::Split(vectortext::Trim(pair), " ");
    if (parts.size() == 2) out.emplace_back(std::stod(parts[0]), std::stod(parts[1]));
  }
  return out;
}

// A printed list or matrix as numbers, row by row; false for any other text.
inline bool Cells(std::string text, std::vector<Vector>* out) {
  text = vectortext::Trim(text);
  std::vector<std::string> rows;
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    rows.push_back(text.substr(1, text.size() - 2));
  } else if (text.size() >= 4 && text.rfind("[[", 0) == 0 && text.substr(text.size() - 2) == "]]") {
    rows = vectortext::Split(text.substr(2, text.size() - 4), "],[");
  } else {
    return false;
  }
  out->clear();
  for (const std::string& row : rows) {
    out->emplace_back();
    for (const std::string& cell : vectortext::Split(row, ",")) {
      double re = 0;
      double im = 0;
      if (!vectortext::ParsePrintedParts(cell, &re, &im)) return false;
      out->back().emplace_back(re, im);
    }
  }
  return true;
}

}  // namespace eigentext
