#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace platform {
namespace {

std::string RunningProgramDirectory() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string full(path, static_cast<std::size_t>(length));
  std::size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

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
    std::string besideProgram = RunningProgramDirectory() + "/" + ModuleFileName(name);
    target = IsFile(besideProgram) ? besideProgram : ModuleFileName(name);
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

}  // namespace platform
