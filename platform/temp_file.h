#pragma once
// Unique temporary files, created empty so that no other process can take
// the same name. The caller removes the file when done.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

// Creates `folder`/<prefix><six random characters>.tmp, empty, readable and
// writable by the user only, and returns its path; an empty path and `ec`
// on failure. The prefix must be a plain name part (no '/').
std::filesystem::path CreateTempFile(const std::filesystem::path& folder, std::string_view prefix,
                                     std::error_code& ec);

}  // namespace platform
