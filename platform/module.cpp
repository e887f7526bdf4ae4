#include "platform/module.h"

#include "platform/known_folders.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

namespace platform {
namespace {

bool IsFile(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string LastDlError() {
  const char* text = ::dlerror();
  return text ? text : "unknown error";
}

}  // namespace

std::string ModuleFileName(const std::string& name) { return "lib" + name + ".so"; }

ModuleHandle LoadModule(const std::string& name, std::string* error) {
  if (name.empty()) {
    if (error) *error = "empty module name";
    return nullptr;
  }
  std::string target;
  if (name.find('/') != std::string::npos) {
    target = name;
  } else {
    // Beside the program first, then the installation's library folder,
    // then the system's search.
    target = ModuleFileName(name);
    for (const std::filesystem::path& folder : ProgramFileFolders()) {
      const std::string candidate = (folder / ModuleFileName(name)).string();
      if (IsFile(candidate)) {
        target = candidate;
        break;
      }
    }
  }
  void* handle = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error) *error = LastDlError();
  return handle;
}

void* ModuleSymbol(ModuleHandle module, const char* symbol) {
  if (!module || !symbol) return nullptr;
  return ::dlsym(module, symbol);
}

void FreeModule(ModuleHandle module) {
  if (module) ::dlclose(module);
}

bool KeepModuleLoaded(const void* address) {
  Dl_info info{};
  if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname) return false;
  // A second reference that is never given back, marked never to be
  // unloaded: the module's code stays mapped however often it is freed.
  return ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

}  // namespace platform
