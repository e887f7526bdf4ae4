/*
 * Turns a library name into a table of callable procedures, all or nothing: the module is loaded
 * and each name is looked up into its slot. A single miss frees the library and leaves just the
 * error text; bound is set after the last lookup succeeded.
 */
#include "wizard/updater_binding.h"

namespace {

template <typename Proc>
bool Bind(UpdaterBinding& binding, Proc& slot, const char* name) {
  slot = platform::ModuleProc<Proc>(binding.module, name);
  // The first missing name is the one reported; later misses find error already filled.
  if (!slot && binding.error.empty()) binding.error = std::string("the library lacks ") + name;
  return slot != nullptr;
}

}  // namespace

UpdaterBinding BindUpdater(const std::string& moduleName) {
  UpdaterBinding binding;
  binding.module = platform::LoadModule(moduleName, &binding.error);
  if (!binding.module) return binding;
  UpdaterProcs& p = binding.procs;
  bool all = Bind(binding, p.Abort, "osupd_Abort");
  all = Bind(binding, p.GetStatus, "osupd_GetStatus") && all;
  all = Bind(binding, p.InitializeModule, "osupd_InitializeModule") && all;
  all = Bind(binding, p.SetInterface, "osupd_SetInterface") && all;
  all = Bind(binding, p.SetParameter, "osupd_SetParameter") && all;
  all = Bind(binding, p.LoadUpdateFile, "osupd_LoadUpdateFile") && all;
  all = Bind(binding, p.GetFileStatus, "osupd_GetFileStatus") && all;
  all = Bind(binding, p.ExecuteUpdate, "osupd_ExecuteUpdate") && all;
  all = Bind(binding, p.FinalizeModule, "osupd_FinalizeModule") && all;
  if (!all) {
    // ReleaseUpdater resets the whole binding, error included, so the text is copied out first and
    // put back.
    std::string error = binding.error;
    ReleaseUpdater(binding);
    binding.error = error;
    return binding;
  }
  binding.bound = true;
  return binding;
}

void ReleaseUpdater(UpdaterBinding& binding) {
  platform::FreeModule(binding.module);
  binding = UpdaterBinding{};
}
