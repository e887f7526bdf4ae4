// A full backup (memory image and storage image) of a calculator whose
// 524,288-byte memory is full and which holds 5 MB of storage files,
// through the backup service against calcsim over its socket: wall time and
// the host process's CPU time (user and system) per MB moved. The host must
// not be what limits a real link: the goal is under 50 ms of CPU per MB.
// The argument is the memory fill: 0 for a full memory, else its bytes (a
// second case that a PC memory image can take whole).
// Beside the times it counts the host process's context switches per MB:
// each is a thread hand-off (or a preemption), and unlike the CPU time that
// count hardly depends on what else the machine is doing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backup/link/exchange/backup_service.h"
#include "backup/link/exchange/tests/support/calcsim_process.h"
#include "backup/link/protocol/link_state.h"
#include "backup/core/core_startup.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStorageBytes = 5242880;
constexpr double kMegabyte = 1048576;

double HostCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The kernel's share of the CPU time: the thread hand-offs are spent there.
double HostSystemCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
}

// Voluntary and involuntary context switches of all the process's threads.
double HostContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_nvcsw) + double(usage.ru_nivcsw);
}

// The voluntary ones alone: a thread going to sleep (waiting for bytes or
// an event). The involuntary rest are preemptions, which depend on the
// machine's load.
double HostVoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_nvcsw);
}

void BM_FullBackupOverSocket(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_backup_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "calc");
  const fs::path documents = dir / "Documents";
  fs::create_directories(documents);
  ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

  const double kMemoryBytes = state.range(0) == 0 ? 524288 : double(state.range(0));
  const std::string memoryFill = state.range(0) == 0 ? "full" : std::to_string(state.range(0));
  auto calcsim = std::make_unique<exchange_test::CalcsimProcess>(
      dir / "calc", std::vector<std::string>{"--fill-memory", memoryFill, "--fill-flash", "5242880"});
  if (!calcsim->Ready()) {
    state.SkipWithError("calcsim did not start");
    fs::remove_all(dir);
    return;
  }
  ::setenv("TESSELON_USB", calcsim->Device().c_str(), 1);
  SysStartCore(1);

  const fs::path backups = documents / "ZORVA" / "Tesselon Manager" / "OldVersion";
  double cpu = 0, systemCpu = 0, wall = 0, switches = 0, voluntary = 0, fileBytes = 0;
  for (auto _ : state) {
    linkproto::LinkState() = linkproto::LinkSessionState{};
    const double cpu0 = HostCpuSeconds();
    const double systemCpu0 = HostSystemCpuSeconds();
    const double switches0 = HostContextSwitches();
    const double voluntary0 = HostVoluntarySwitches();
    const auto wall0 = std::chrono::steady_clock::now();
    const int saved = BackupServiceSave();
    cpu += HostCpuSeconds() - cpu0;
    systemCpu += HostSystemCpuSeconds() - systemCpu0;
    switches += HostContextSwitches() - switches0;
    voluntary += HostVoluntarySwitches() - voluntary0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    if (saved != 1) {
      state.SkipWithError("backup failed");
      break;
    }
    state.PauseTiming();
    // Start each run from an empty backup folder, so every run writes
    // the same pair.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(backups, ec)) {
      fileBytes += double(entry.file_size());
    }
    fs::remove_all(backups, ec);
    state.ResumeTiming();
  }
  SysStopCore();
  calcsim.reset();
  fs::remove_all(dir);

  const double runs = double(state.iterations());
  if (runs > 0) {
    const double megabytes = (kMemoryBytes + kStorageBytes) / kMegabyte;
    state.counters["wall_ms_per_MB"] = wall * 1000 / runs / megabytes;
    state.counters["host_cpu_ms_per_MB"] = cpu * 1000 / runs / megabytes;
    state.counters["host_system_cpu_ms_per_MB"] = systemCpu * 1000 / runs / megabytes;
    state.counters["host_switches_per_MB"] = switches / runs / megabytes;
    state.counters["host_voluntary_switches_per_MB"] = voluntary / runs / megabytes;
    state.counters["backup_file_MB"] = fileBytes / runs / kMegabyte;
  }
  state.SetBytesProcessed(int64_t(runs * (kMemoryBytes + kStorageBytes)));
}
BENCHMARK(BM_FullBackupOverSocket)->Arg(0)->Arg(393216)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
