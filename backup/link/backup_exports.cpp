// The five exports of libBackup.so that the wizard binds by name; each of
// the working ones runs the backup service and catches everything, so a
// failure always comes back as its result value. Between calls only the
// exchange window, the device information of the last handshake and the
// last backup number remain.
#include <cstdint>
#include <cstring>

#include "backup/link/exchange/backup_service.h"
#include "backup/link/exchange/exchange_prompts.h"
#include "backup/link/protocol/link_state.h"

extern "C" {

__attribute__((visibility("default"))) void VQXSetExchangeWindow(void* window) {
  ShellExchangeWindow = reinterpret_cast<platform::WindowHandle>(window);
}

__attribute__((visibility("default"))) int CloseUSB() {
  try {
    return BackupServiceClose();
  } catch (...) {
    return 0;
  }
}

__attribute__((visibility("default"))) void GetVersionCode(std::uint8_t* deviceInfo, std::uint8_t* osVersion,
                                                           std::uint32_t* deviceByte) {
  const auto& state = linkproto::LinkState();
  if (deviceInfo) std::memcpy(deviceInfo, state.deviceInfo1.data(), 8);
  if (osVersion) std::memcpy(osVersion, state.deviceOsVersion.data(), 8);
  if (deviceByte) *deviceByte = state.deviceInfoByte;
}

__attribute__((visibility("default"))) int OnBackupRestore() {
  try {
    return BackupServiceRestore();
  } catch (...) {
    return 0;
  }
}

__attribute__((visibility("default"))) int OnBackupSave() {
  try {
    return BackupServiceSave();
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
