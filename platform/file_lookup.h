#pragma once
// Finding a file by a name whose case may differ from the name on disk, as
// the original platform's file system matched names. Only ASCII letters
// are folded; other bytes must match exactly.
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// True when two names are equal apart from the case of ASCII letters.
bool NamesEqualNoCase(std::string_view a, std::string_view b);

// The entry (file, folder or other) of `folder` whose name equals `name`
// apart from case, as folder / the name on disk. An exact match wins; among
// several case variants the one first in byte order is taken, so the answer
// does not depend on directory order. Nothing when the folder cannot be read,
// no entry matches, or `name` is empty, ".", ".." or holds a '/'.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view name);

}  // namespace platform
