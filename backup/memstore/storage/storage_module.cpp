/*
 * Offers one StorageStore through plain functions that take C strings and integer handles. Open
 * numbers each StorageHandle and keeps it in a map; read, write and size calls look the number up
 * there and pass the pointer on, or null for an unknown number, which the store refuses. Close
 * drops both the store's handle and the map entry. The 1 or 0 results of the store's delete and
 * rename become 0 or -2.
 */
#include "backup/memstore/storage/storage_module.h"

#include <map>
#include <string_view>

namespace {

// The map's pointers do not own anything: the handle objects belong to the store and are freed by
// its Close.
struct ModuleStore {
  StorageStore store;
  std::map<int, StorageHandle*> handles;
  int nextHandle = 1;
};

ModuleStore& Module() {
  // Built on the first call, so use from another file's static initialisation finds it ready.
  static ModuleStore module;
  return module;
}

StorageHandle* HandleOf(int handle) {
  auto& handles = Module().handles;
  auto it = handles.find(handle);
  return it == handles.end() ? nullptr : it->second;
}

// Building a string_view from a null pointer is undefined, so null becomes an empty view.
std::string_view View(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

}  // namespace

StorageStore& StoreModuleStore() { return Module().store; }

int StoreOpen(const char* path, int mode) {
  ModuleStore& m = Module();
  StorageHandle* handle = m.store.Open(View(path), mode);
  if (handle == nullptr) return kStoreNotFound;
  if (m.nextHandle <= 0) m.nextHandle = 1;  // after two billion opens
  const int number = m.nextHandle++;
  m.handles[number] = handle;
  return number;
}

int StoreClose(int handle) {
  ModuleStore& m = Module();
  auto it = m.handles.find(handle);
  if (it != m.handles.end()) {
    // This frees the handle object, so the map entry must go with it or a later lookup would
    // return a dangling pointer.
    m.store.Close(it->second);
    m.handles.erase(it);
  }
  return 0;
}

int StoreCreate(const char* path) { return Module().store.CreateMember(View(path)); }

int StoreRead(int handle, void* buffer, int length) { return Module().store.Read(HandleOf(handle), buffer, length); }

int StoreWrite(int handle, const void* buffer, int length) {
  return Module().store.Write(HandleOf(handle), buffer, length);
}

int StoreDelete(const char* path) { return Module().store.Delete(View(path)) == 1 ? 0 : kStoreNotFound; }

int StoreRename(const char* oldPath, const char* newPath) {
  return Module().store.Rename(View(oldPath), View(newPath)) == 1 ? 0 : kStoreNotFound;
}

int StoreCreateContainer(const char* name) { return Module().store.CreateContainer(View(name)); }

uint32_t StoreSize(int handle) {
  const StorageHandle* h = HandleOf(handle);
  // The member is null once it has been deleted under an open handle.
  return h == nullptr || h->member == nullptr ? 0 : h->member->Size();
}

uint32_t StoreFreeBytes() { return Module().store.FreeBytes(); }
