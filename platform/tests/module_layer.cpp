// Loading libraries by name and binding their exports.
#include "platform/module.h"

#include <gtest/gtest.h>

namespace {

using AnswerFn = int (*)();

// The name has neither the "lib" prefix nor the ".so" suffix of the file that the next test opens
// by path, so the loader has to supply both.
TEST(ModuleLayer, LoadsByBareNameFromTheProgramsDirectory) {
  std::string error;
  platform::ModuleHandle module = platform::LoadModule("module_fixture", &error);
  ASSERT_NE(module, nullptr) << error;
  auto answer = platform::ModuleProc<AnswerFn>(module, "module_fixture_answer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // Asking for an export the library does not have gives null and leaves the module usable.
  EXPECT_EQ(platform::ModuleSymbol(module, "osupd_InitializeModule"), nullptr);
  platform::FreeModule(module);
}

TEST(ModuleLayer, LoadsByPath) {
  platform::ModuleHandle module = platform::LoadModule(ROMWRIGHT_BIN_DIR "/libmodule_fixture.so");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(platform::ModuleSymbol(module, "module_fixture_answer"), nullptr);
  platform::FreeModule(module);
}

TEST(ModuleLayer, FailuresAreReportedNotFatal) {
  // An empty name, an unknown name, a missing path and a directory in place of a library.
  const char* names[] = {"", "no_such_module_here", "/nonexistent/libkestrel.so", ROMWRIGHT_BIN_DIR};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(platform::LoadModule(name, &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The error text is optional, so the same failure must also work without a string to put it
    // in.
    EXPECT_EQ(platform::LoadModule(name), nullptr);
  }
  EXPECT_EQ(platform::ModuleSymbol(nullptr, "module_fixture_answer"), nullptr);
  platform::ModuleHandle module = platform::LoadModule("module_fixture");
  EXPECT_EQ(platform::ModuleSymbol(module, nullptr), nullptr);
  platform::FreeModule(module);
  // Freeing a null handle must do nothing, so callers can free after a failed load.
  platform::FreeModule(nullptr);
}

}  // namespace
