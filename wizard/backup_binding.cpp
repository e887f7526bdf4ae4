/*
 * Turns a module name into a table of callable procedures, where a failed step leaves an unbound
 * table that carries only the error text.
 */
#include "wizard/backup_binding.h"

namespace {

template <typename Proc>
bool Bind(BackupBinding& binding, Proc& slot, const char* name) {
  slot = platform::ModuleProc<Proc>(binding.module, name);
  // Only the first missing name is kept, and a null slot is the sign of failure.
  if (!slot && binding.error.empty()) binding.error = std::string("the library lacks ") + name;
  return slot != nullptr;
}

}  // namespace

BackupBinding BindBackup(const std::string& moduleName) {
  BackupBinding binding;
  binding.module = platform::LoadModule(moduleName, &binding.error);
  if (!binding.module) return binding;
  bool all = Bind(binding, binding.OnBackupSave, "OnBackupSave");
  // Bind stands left of &&, so each name is looked up even after a miss.
  all = Bind(binding, binding.VQXSetExchangeWindow, "VQXSetExchangeWindow") && all;
  all = Bind(binding, binding.GetVersionCode, "GetVersionCode") && all;
  if (!all) {
    // ReleaseBackup resets the whole struct, error included, so the text is saved first.
    std::string error = binding.error;
    ReleaseBackup(binding);
    binding.error = error;
    return binding;
  }
  binding.bound = true;
  return binding;
}

void ReleaseBackup(BackupBinding& binding) {
  platform::FreeModule(binding.module);
  binding = BackupBinding{};
}
