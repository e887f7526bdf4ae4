#pragma once
// A running GUI root over a fresh memory store for the Variable Manager's
// tests, with its refusal and error-code boxes answered from a script and
// recorded instead of shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "backup/apps/varmgr/var_boxes.h"
#include "backup/framework/tests/framework_fixture.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"

namespace vartest {

struct ShownBox {
  int title = 0;
  std::string name;
  int text = 0;
  std::uint32_t code = 0;  // the error-code box's code (title 0)
};

inline std::vector<ShownBox>& Shown() {
  static std::vector<ShownBox> shown;
  return shown;
}
inline std::deque<std::uint16_t>& Answers() {
  static std::deque<std::uint16_t> answers;
  return answers;
}
inline std::uint16_t NextAnswer() {
  if (Answers().empty()) return 1002;
  const std::uint16_t a = Answers().front();
  Answers().pop_front();
  return a;
}

class VarTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Shown().clear();
    Answers().clear();
    static const VarBoxRunner runner = {
        [](int title, const char* name, int text, std::uint16_t) {
          Shown().push_back({title, name != nullptr ? name : "", text, 0});
          return NextAnswer();
        },
        [](std::uint32_t code) {
          Shown().push_back({0, "", 0, code});
          return std::uint16_t{1002};
        }};
    VarSetBoxRunner(&runner);
  }
  void TearDown() override {
    VarSetBoxRunner(nullptr);
    FrameworkTest::TearDown();
  }
  // An item of `bytes` bytes (a multiple of 4) of the given type.
  static void Item(const char* folder, const char* name, std::uint8_t type, std::uint32_t bytes = 12,
                   const void* data = nullptr) {
    ASSERT_EQ(McsWriteItem(folder, name, type, bytes, data), 0) << folder << "\\" << name;
  }
  static void Folder(const char* name) { ASSERT_EQ(McsCreateFolder(name, nullptr), 0) << name; }
};

}  // namespace vartest
