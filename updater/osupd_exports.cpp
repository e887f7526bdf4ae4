// The osupd_ exports over the module's one engine and serial component.
#include "updater/osupd_exports.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/module.h"
#include "platform/usb_provider.h"
#include "updater/comm_thread.h"
#include "updater/current_clock_proxy.h"
#include "updater/host_window_reporter.h"
#include "updater/romwright_engine.h"
#include "updater/serial_link_port.h"
#include "updater/usb_link_port.h"
#include "updater/usbwalk_binding.h"

namespace kestrel {
namespace {

constexpr char kLibraryName[] = "ZORVA NEW KXQD OS UPDATING DLL MODULE";
constexpr uint32_t kLibraryVersion = 0x10001;

// The engine holds references to clock and reporter, and serialPort one to comm, so each is
// declared after what it uses.
struct Module {
  CurrentClockProxy clock;
  HostWindowReporter reporter;
  std::unique_ptr<RomwrightEngine> engine;
  std::unique_ptr<TCommThread> comm;
  std::unique_ptr<SerialLinkPort> serialPort;
  UsbwalkProcedures usbwalk;
};

// Exports come from the host's thread; the lock keeps two hosts' threads
// from building or tearing down the module under each other.
std::recursive_mutex g_lock;
// Null before osupd_InitializeModule and after osupd_FinalizeModule; the exports that need the
// module test it first.
std::unique_ptr<Module> g_module;
// Kept outside Module so that a path set before initialisation is still there when the engine is
// built.
std::string g_loaderOverride;

// Dereferences engine, so the module must have been through osupd_InitializeModule.
bool running(const Module& m) { return m.engine->running() != 0; }

// Runs fn under g_lock and turns any exception into onException, since none may leave through the
// C interface. The int() casts in the lambdas give all their returns one type, which return type
// deduction requires.
template <typename Fn>
int guarded(int onException, Fn fn) {
  try {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return fn();
  } catch (...) {
    return onException;
  }
}

}  // namespace

void SetLoaderPathOverride(const char* path) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  g_loaderOverride = path ? path : "";
  if (g_module) g_module->engine->setLoaderPath(g_loaderOverride);
}

}  // namespace kestrel

using kestrel::g_module;
using kestrel::guarded;

extern "C" {

// May be called again: an existing engine, its thread and the serial component are kept, while the
// port, the usbwalk procedures and the USB access are set anew. If an earlier call threw halfway,
// the parts still absent are built now.
int osupd_InitializeModule(void) {
  return guarded(kOsupdInterfaceFailure, [] {
    if (!g_module) g_module = std::make_unique<kestrel::Module>();
    auto& m = *g_module;
    if (!m.engine) {
      m.engine = std::make_unique<kestrel::RomwrightEngine>(m.clock, m.reporter);
      m.engine->setLoaderPath(kestrel::g_loaderOverride);
      m.engine->startThread();
    }
    if (!m.comm) {
      m.comm = std::make_unique<TCommThread>();
      m.serialPort = std::make_unique<kestrel::SerialLinkPort>(*m.comm);
    }
    m.engine->setSerialPort(m.serialPort.get());
    kestrel::UsbwalkLoad(m.usbwalk);
    // The lambdas keep this plain pointer inside the engine, so Module must outlive the engine;
    // osupd_FinalizeModule resets the engine first for that reason.
    kestrel::Module* module = &m;
    kestrel::UsbAccess usb;
    usb.enumerate = [module](int index, char* path, int bytes) {
      // With no procedure bound, -1 reads as "no device" in connectUsb, which goes on polling
      // until its time limit.
      return module->usbwalk.enumerate ? module->usbwalk.enumerate(index, path, bytes) : -1;
    };
    usb.open = [module](const std::string& path) -> std::unique_ptr<kestrel::LinkPort> {
      auto channel = platform::UsbOpenDevice(path);
      if (!channel) return nullptr;
      return std::make_unique<kestrel::UsbLinkPort>(std::move(channel), module->clock, module->engine->flags());
    };
    m.engine->setUsbAccess(usb);
    return 0;
  });
}

int osupd_FinalizeModule(void) {
  return guarded(0, [] {
    if (!g_module) return 0;
    auto& m = *g_module;
    if (m.engine && !m.engine->stopThread()) {
      // The engine's thread did not end in time: nothing it uses may be
      // freed under it, nor this library's code unmapped when the host
      // frees the library. The module is left to the end of the process.
      platform::KeepModuleLoaded(reinterpret_cast<const void*>(&osupd_FinalizeModule));
      // Gives up ownership without destroying. g_module is null afterwards, so a later
      // osupd_InitializeModule builds a fresh module.
      static_cast<void>(g_module.release());
      return 0;
    }
    // Users go before what they use: the engine holds the serial port, which in turn refers to
    // comm.
    m.engine.reset();
    m.serialPort.reset();
    m.comm.reset();
    kestrel::UsbwalkUnload(m.usbwalk);
    g_module.reset();
    return 0;
  });
}

// Only records the choice; a serial port is opened in osupd_ExecuteUpdate.
int osupd_SetInterface(int port, int bitsPerSecond, int interfaceKind) {
  return guarded(kOsupdInterfaceFailure, [&] {
    if (!g_module) return int(kOsupdNotInitialised);
    auto& s = g_module->engine->settings();
    // Only the low byte counts, so 0x101 selects USB just as 1 does.
    switch (interfaceKind & 0xFF) {
      case 1:
        if (!g_module->usbwalk.loaded()) return int(kOsupdInterfaceFailure);
        s.usb = true;
        return 0;
      case 0:
        // The speed must equal a table entry, and its index is what gets stored. An unlisted speed
        // leaves the settings as they were.
        for (int i = 0; i < 4; ++i)
          if (bitsPerSecond == int(kestrel::kSpeedTable[i])) {
            s.serialPort = port;
            s.usb = false;
            s.speedIndex = i;
            return 0;
          }
        return int(kOsupdBadArgument);
      default:
        return int(kOsupdBadArgument);
    }
  });
}

int osupd_SetParameter(std::uintptr_t hostWindow, std::uint32_t modeWord, int force) {
  return guarded(kOsupdBadArgument, [&] {
    if (!g_module) return int(kOsupdNotInitialised);
    if (kestrel::running(*g_module)) return int(kOsupdRunning);
    auto& s = g_module->engine->settings();
    g_module->reporter.setWindow(hostWindow);
    s.force = force != 0;
    // 0x104 has low byte 4 and is refused. The stored word then becomes kInvalid, so that an
    // earlier valid mode does not stay in force; window and force have already been taken over.
    if ((modeWord & 0xFF) > 3) {
      s.modeWord = OsupdModeWord::kInvalid;
      return int(kOsupdBadArgument);
    }
    s.modeWord = modeWord;
    return 0;
  });
}

// Refused during a run because the engine is then working from the same image. Every loader
// failure reaches the host as kOsupdFileRefused, and the path is recorded only after a successful
// load.
int osupd_LoadUpdateFile(const char* path) {
  return guarded(kOsupdFileRefused, [&] {
    if (!g_module) return int(kOsupdNotInitialised);
    if (kestrel::running(*g_module)) return int(kOsupdRunning);
    if (!path) return int(kOsupdFileRefused);
    if (LoadImageFile(path, g_module->engine->image()) != 0) return int(kOsupdFileRefused);
    g_module->engine->settings().updateFilePath = path;
    return 0;
  });
}

// -1 means there is no module; 0 means no usable image is loaded.
int osupd_GetFileStatus(void) {
  return guarded(-1, [] { return g_module ? g_module->engine->image().fileType : -1; });
}

int osupd_GetUpdateMode(void) {
  return guarded(-1, [] { return g_module ? g_module->engine->settings().updateMode : -1; });
}

// Checks and opens what it can on the host's thread, so that these failures come back as the
// return value, then wakes the engine thread and returns without waiting. osupd_GetStatus tells
// when the run is over.
int osupd_ExecuteUpdate(void) {
  return guarded(kOsupdInterfaceFailure, [] {
    if (!g_module) return int(kOsupdNotInitialised);
    auto& m = *g_module;
    auto& engine = *m.engine;
    if (kestrel::running(m)) return int(kOsupdRunning);
    // A non-zero code from the mapping is passed to the host unchanged.
    const int mapped = engine.MapUpdateMode();
    if (mapped != 0) return mapped;
    if (engine.settings().usb) {
      if (!m.usbwalk.loaded()) return int(kOsupdInterfaceFailure);
    } else {
      if (engine.settings().serialPort < 0) return int(kOsupdNoPort);
      try {
        m.comm->Close();
        m.comm->SetPort(engine.settings().serialPort);
        // The port opens at 19200 bits per second, 8 data bits, no parity and 1 stop bit, whatever
        // speedIndex holds.
        m.comm->SetPortSpeed(19200);
        m.comm->SetWordSize(8);
        m.comm->SetStopBits(StopBits_1);
        m.comm->SetParityType(Parity_None);
        m.comm->SetFlowControl({});
        m.comm->Open();
      } catch (const ECommsError&) {
        return int(kOsupdInterfaceFailure);
      }
    }
    // Marked here, not only when the thread starts its run, so that a second
    // quick call is refused instead of starting the engine twice.
    engine.running() = 1;
    engine.resumeThread();
    return 0;
  });
}

// Only raises the flag the engine's waits watch, and returns before the run has ended. On USB a
// second call, with the flag still set, also sends the driver's abort request.
int osupd_Abort(void) {
  return guarded(kOsupdNotInitialised, [] {
    if (!g_module) return int(kOsupdNotInitialised);
    auto& engine = *g_module->engine;
    if (!kestrel::running(*g_module)) return int(kOsupdNotRunning);
    if (engine.settings().usb && engine.flags().abort) engine.sendUsbAbortRequest();
    engine.flags().abort = 1;
    return 0;
  });
}

// -1 while a run is on; 0 when idle, without a module or on an exception.
int osupd_GetStatus(void) {
  return guarded(0, [] { return g_module && kestrel::running(*g_module) ? -1 : 0; });
}

// Answers only between runs. A host can count index up from 0 until -1 comes back. destination
// needs room for kMaxAreaNameChars characters and a NUL, and state may be null.
int osupd_GetResult(int index, char* destination, std::int32_t* state) {
  return guarded(-1, [&] {
    if (!destination || !g_module) return -1;
    auto& engine = *g_module->engine;
    if (kestrel::running(*g_module)) return -1;
    const OsAreaList* list = engine.resultList();
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return -1;
    const OsAreaRecord& r = (*list)[static_cast<size_t>(index)];
    const size_t n = std::min<size_t>(r.name.size(), kMaxAreaNameChars);
    std::memcpy(destination, r.name.data(), n);
    destination[n] = '\0';
    if (state) *state = r.state;
    return 0;
  });
}

// Uses constants alone, so it needs neither the lock nor an initialised module. A length of 0
// writes just the NUL; a negative one leaves destination untouched but still gives the version.
int osupd_GetDLLVersion(char* destination, int length, std::uint32_t* version) {
  if (!destination || !version) return -1;
  // The length counts characters; the NUL comes after them, as callers
  // size their buffers (length 5 gives the whole maker's name).
  if (length >= 0) {
    const size_t n = std::min<size_t>(std::strlen(kestrel::kLibraryName), static_cast<size_t>(length));
    std::memcpy(destination, kestrel::kLibraryName, n);
    destination[n] = '\0';
  }
  *version = kestrel::kLibraryVersion;
  return 0;
}

}  // extern "C"
