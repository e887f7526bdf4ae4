#pragma once
// The naming rules of the profile (profile_store.h), shared by its
// backends: splitting and checking key paths, checking section and value
// names, and folding case for comparison.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names of a key path ("Software\Zorva Inc.\Tesselon\" gives three), or
// nothing when the path breaks the rules.
std::optional<std::vector<std::string>> SplitProfileKey(std::string_view key);

bool ValidProfileSection(std::string_view section);
bool ValidProfileValueName(std::string_view name);

// ASCII letters to lower case; other bytes unchanged.
std::string FoldCase(std::string_view text);

}  // namespace platform
