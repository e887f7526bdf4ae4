#pragma once
// A fresh memory store and engine per test of the numeric back ends, with
// helpers to build their list and matrix items from short texts and to read
// the answers back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/tests/store_fixture.h"

namespace numtest {

inline constexpr char kWork[] = "@APLWORK";

inline BcdComplex C(const std::string& re, const std::string& im = "0") {
  return BcdComplex{bcd_test::Value(re), bcd_test::Value(im)};
}

inline BcdComplex FromDoubles(double re, double im) {
  BcdComplex z{};
  BcdFromDouble(re, z.re);
  BcdFromDouble(im, z.im);
  return z;
}

inline std::string Text(const BcdReal& x) {
  char text[kBcdTextBytes];
  BcdToText(x, text);
  return text;
}

inline std::string Text(const BcdComplex& z) { return Text(z.re) + " " + Text(z.im); }

inline bool SameBytes(const BcdReal& a, const BcdReal& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool Exists(const char* name, const char* folder = kWork) {
  return McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) == 0;
}

class NumTest : public storetest::StoreTest {
 protected:
  // A list of complex elements (24 bytes each).
  void MakeList(const char* name, const std::vector<BcdComplex>& values) {
    ASSERT_EQ(McsCreateList(kWork, name, 24, static_cast<uint32_t>(values.size()), 2), 0);
    for (uint32_t i = 0; i < values.size(); ++i) ASSERT_EQ(BcdComplexSetListElement(kWork, name, i, values[i]), 0);
  }

  BcdComplex ListElement(const char* name, uint32_t index) {
    BcdComplex z{};
    EXPECT_EQ(BcdComplexGetListElement(kWork, name, index, z), 0);
    return z;
  }

  cas::Engine engine_;
};

}  // namespace numtest
