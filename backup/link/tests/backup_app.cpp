// Loading libBackup.so by path starts the calculator core; unloading it
// stops the core again. Everything is reached through the loaded library's
// own symbols, so the checks see the library's core and nothing linked into
// this test. Under the sanitizers, a core that unloading did not stop shows
// up as leaked pool and store blocks.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "backup/memstore/store/mcs_arena.h"

namespace {

const std::string kLibraryPath = std::string(ROMWRIGHT_BIN_DIR "/libBackup.so");

template <typename Fn>
Fn symbol(void* library, const char* name) {
  void* address = dlsym(library, name);
  EXPECT_NE(address, nullptr) << name << ": " << dlerror();
  return reinterpret_cast<Fn>(address);
}

bool loaded() {
  void* handle = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// Checks the core of a freshly loaded library through its own symbols.
void expectCoreUp(void* library) {
  auto getLanguage = symbol<int (*)()>(library, "_Z14SysGetLanguagev");
  auto messageText = symbol<const char* (*)(int)>(library, "_Z14SysMessageTexti");
  // Called through its own type: a call through another is undefined.
  auto arenaBase = symbol<McsArena* (*)()>(library, "_Z12McsArenaBasev");
  ASSERT_TRUE(getLanguage && messageText && arenaBase);
  EXPECT_EQ(getLanguage(), 1);
  const char* error = messageText(341);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error, "ERROR :");
  EXPECT_NE(arenaBase(), nullptr) << "the memory store is up";
}

TEST(BackupApp, LoadingTheLibraryStartsTheCoreInEnglish) {
  void* library = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  expectCoreUp(library);
  EXPECT_EQ(dlclose(library), 0) << dlerror();
}

TEST(BackupApp, UnloadingStopsTheCoreAndLoadingAgainStartsIt) {
  if (loaded()) {
    // Some link set-ups (the sanitizer build) keep the library as a
    // dependency of this program, so it cannot be unloaded here.
    GTEST_SKIP() << "libBackup.so is loaded with this program";
  }
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("load " + std::to_string(round));
    void* library = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    expectCoreUp(library);
    ASSERT_EQ(dlclose(library), 0) << dlerror();
    EXPECT_FALSE(loaded()) << "unloaded, so its application object was destroyed";
  }
}

}  // namespace
