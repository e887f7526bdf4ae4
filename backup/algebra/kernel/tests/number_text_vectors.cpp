// Number text against the vectors of tools/oracles/number_text_oracle.py:
// every display form of a few hundred values, and number texts read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"

namespace {

// A lone "-" stands for no bytes, since an empty field would disappear when the line is split at
// spaces. Otherwise two digits make one byte, so "2d31" gives "-1"; a last odd digit is ignored.
std::string FromHex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Digits come out in lower case, and parsed values are compared with the vectors as text in that
// form. The cast to unsigned char keeps a byte such as 0x80 at two digits instead of a
// sign-extended eight.
std::string ToHex(const void* data, std::size_t n) {
  std::string out;
  char buffer[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", static_cast<const unsigned char*>(data)[i]);
    out += buffer;
  }
  return out;
}

std::string Format(const BcdReal& value, const std::string& form, const std::string& params) {
  char out[kTxtNumberBytes];
  // Nonzero filler, so that a terminator the formatter did not write is not supplied by a zero
  // already there; the string returned ends at the first zero.
  std::memset(out, 0x55, sizeof out);
  if (form == "norm") {
    TxtFormatNorm(value, out, std::stoi(params));
  } else if (form == "fix") {
    TxtFormatFix(value, out, std::stoi(params));
  } else if (form == "sci") {
    TxtFormatSci(value, out, std::stoi(params));
  } else if (form == "real") {
    TxtFormatReal(value, out);
  } else {
    int width = 0, mode = 0, digits = 0;
    // Three numbers packed in one field: "12,1,4" sets width 12, mode 1 and digits 4.
    std::sscanf(params.c_str(), "%d,%d,%d", &width, &mode, &digits);
    if (form == "asr") {
      TxtFormatRealRoundedAs(value, out, width, mode, digits);
    } else {
      TxtFormatRealAs(value, out, width, mode, digits);
    }
  }
  return out;
}

TEST(NumberTextVectors, EveryLineMatchesTheModel) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/number_text_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int formats = 0;
  int parses = 0;
  int failures = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "F") {
      std::string valueHex, form, params, textHex;
      in >> valueHex >> form >> params >> textHex;
      BcdReal value;
      const std::string bytes = FromHex(valueHex);
      std::memcpy(value.bytes, bytes.data(), 12);
      const std::string got = Format(value, form, params);
      ++formats;
      // The count grows on each mismatch, but only the first 30, both kinds together, print their
      // line.
      if (got != FromHex(textHex) && ++failures <= 30) {
        ADD_FAILURE() << line << "\n  got " << (got.empty() ? "-" : ToHex(got.data(), got.size()));
      }
    } else if (kind == "P") {
      std::string textHex, valueHex;
      in >> textHex >> valueHex;
      BcdReal value;
      const std::string text = FromHex(textHex);
      EXPECT_EQ(TxtParseReal(text.c_str(), value), 1) << line;
      ++parses;
      if (ToHex(value.bytes, 12) != valueHex && ++failures <= 30) {
        ADD_FAILURE() << line << "\n  got " << ToHex(value.bytes, 12);
      }
    }
  }
  // Without these floors a file cut short would pass with few lines compared.
  EXPECT_GT(formats, 18000);
  EXPECT_GT(parses, 500);
  EXPECT_EQ(failures, 0);
}

}  // namespace
