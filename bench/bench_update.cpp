// A full OS update of a 4 MB image through the osupd_ exports against
// calcsim over its socket, without injected delays: wall time and the host
// process's CPU time per MB. The host must not be what limits a real link
// (full-speed USB moves about 1 MB/s): the goal is under 50 ms of CPU per MB.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/message_queue.h"
#include "platform/window.h"
#include "updater/osupd_exports.h"
#include "updater/osupd_types.h"
#include "updater/tests/support/calcsim_process.h"
#include "updater/tests/support/os_image_builder.h"

namespace {

// At 512 bytes a block this is 4 MB; the rates below divide by the size of the image actually
// built, so they stay right if the count changes.
constexpr uint32_t kImageBlocks = 8192;  // 4 MB

// The clock adds up the CPU time of all threads of this process, so work the update does off the
// calling thread counts too.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

void BM_FullUpdateOverSocket(benchmark::State& state) {
  // The process id keeps two runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("bench_update_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  testimg::ImageSpec spec = testimg::fullImage(kImageBlocks, "TS01");
  const std::vector<uint8_t> image = testimg::image(spec);
  writeFile(dir / "os.bin", image);
  writeFile(dir / "romwright.bin", std::vector<uint8_t>(8192, 0x5A));
  kestrel::SetLoaderPathOverride((dir / "romwright.bin").c_str());

  simtest::CalcsimProcess calc({"--socket", (dir / "calc.sock").string()});
  if (!calc.ready()) {
    state.SkipWithError("calcsim did not start");
    return;
  }
  ::setenv("TESSELON_USB", ("sim:" + (dir / "calc.sock").string()).c_str(), 1);
  int finished = -1;
  // The handler writes to a local by reference, so the window has to be removed before this
  // function returns.
  const platform::WindowHandle window = platform::OpenWindow([&](const platform::Message& m) {
    if (m.code == OsupdFinishedMessage) finished = int(m.first);
    return std::intptr_t{0};
  });
  osupd_InitializeModule();
  osupd_SetInterface(0, 0, 1);
  osupd_SetParameter(window, 0x400, 0);
  osupd_LoadUpdateFile((dir / "os.bin").c_str());

  double cpu = 0, wall = 0;
  for (auto _ : state) {
    // Reset before the start, so that the last run's result cannot end the wait and this run's
    // result is not overwritten.
    finished = -1;
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    if (osupd_ExecuteUpdate() != 0) {
      state.SkipWithError("update not started");
      break;
    }
    // The end of the update arrives as a message, so this thread must keep dispatching its queue;
    // -1 means that none has come yet.
    while (finished < 0) {
      platform::Message m;
      if (platform::TakeMessage(m, 100) == platform::QueueResult::kMessage) platform::Dispatch(m);
    }
    // Both figures are taken before the status poll below, so its sleeps stay out of the counters,
    // though the benchmark's own time includes them.
    cpu += cpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    if (finished != 0) {
      state.SkipWithError("update failed");
      break;
    }
    while (osupd_GetStatus() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double mb = double(image.size()) / (1024.0 * 1024.0) * double(state.iterations());
  // No finished iteration would make the divisor zero. With three runs of 4 MB, 0.3 s of CPU gives
  // 300 / 12 = 25 ms per MB.
  if (state.iterations() > 0) {
    state.counters["cpu_ms_per_MB"] = cpu * 1000.0 / mb;
    state.counters["wall_ms_per_MB"] = wall * 1000.0 / mb;
  }
  osupd_FinalizeModule();
  kestrel::SetLoaderPathOverride("");
  platform::RemoveWindow(window);
  calc.stop();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FullUpdateOverSocket)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
