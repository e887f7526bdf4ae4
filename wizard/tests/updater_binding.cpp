// Binding the updating library by name: a library that is missing or lacks
// any of the nine names gives no binding, and is not kept loaded.
#include "wizard/updater_binding.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdaterBinding, MissingLibraryOrNamesGiveNoBinding) {
  struct Case {
    const char* module;
    const char* errorPart;
  };
  const Case cases[] = {
      {"no_such_library_here", "no_such_library_here"},
      {"module_fixture", "osupd_Abort"},  // loads, but has none of the names
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    UpdaterBinding binding = BindUpdater(c.module);
    EXPECT_FALSE(binding.bound);
    EXPECT_EQ(binding.module, nullptr);
    EXPECT_EQ(binding.procs.ExecuteUpdate, nullptr);
    EXPECT_NE(binding.error.find(c.errorPart), std::string::npos) << binding.error;
  }
}

}  // namespace
