#pragma once
// Where things live on this machine: the home, configuration and documents
// folders, the running program's own file and folder, the folder of the
// shared library a function lives in, and the folder for temporary files.
//
// Each call reads the environment afresh (tests point HOME, XDG_CONFIG_HOME,
// XDG_DOCUMENTS_DIR and TMPDIR at temporary folders). Errors come back as an
// error code with an empty path; nothing here throws.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// $HOME when it is an absolute path, else the user's entry in the password
// database.
std::filesystem::path HomeFolder(std::error_code& ec);

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config (not created).
std::filesystem::path ConfigFolder(std::error_code& ec);

// $XDG_DOCUMENTS_DIR when it is set to an absolute path, else ~/Documents
// ($HOME, else the password database). The folder is created when missing;
// a non-folder in its place is an error (not_a_directory).
std::filesystem::path DocumentsFolder(std::error_code& ec);

// The running program's file, from /proc/self/exe.
std::filesystem::path ProgramPath(std::error_code& ec);

// The folder that holds the running program.
std::filesystem::path ProgramDirectory(std::error_code& ec);

// The folder of the shared library (or program) whose code or data holds
// `address`, e.g. the address of one of the library's own functions. Lets a
// library find files installed beside it.
std::filesystem::path ModuleDirectory(const void* address, std::error_code& ec);

// The folders where the program's own files are looked for, in order: the
// program's folder (a build tree, or everything in one folder), then the
// library and data folders of the installation the program is part of
// (<program folder>/../lib and <program folder>/../share/romwright, with
// the names the build was configured with). Empty when the program's folder
// cannot be had.
std::vector<std::filesystem::path> ProgramFileFolders();

// The first of ProgramFileFolders() that holds an entry named `name`; empty
// when none does. `searched` (optional) gets the folders looked in.
std::filesystem::path FindProgramFile(const std::string& name,
                                      std::vector<std::filesystem::path>* searched = nullptr);

// $TMPDIR when it names an existing folder, else /tmp.
std::filesystem::path TempFolder();

}  // namespace platform
