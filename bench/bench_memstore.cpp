// Memory store operations on one folder of 1,000 or 10,000 items whose
// names arrive in random order: insert, look-up by name, resize and delete,
// reported as time per operation. Look-up bisects the sorted directory, so
// its cost grows only with log2 of the count; insert, delete and resize pay
// for moving the bytes between the change and the top of data.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/work_heap/work_heap.h"

namespace {

constexpr uint32_t kItemBytes = 8;

std::vector<std::string> ShuffledNames(int count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "v%07d", i);
    names.emplace_back(name);
  }
  std::mt19937 random(42);
  std::shuffle(names.begin(), names.end(), random);
  return names;
}

// A store whose "main" folder holds the named items.
struct FilledStore {
  explicit FilledStore(int count) : names(ShuffledNames(count)) {
    McsInitArena();
    arena = McsArenaBase();
    const uint8_t data[kItemBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const std::string& n : names) McsWriteItem("main", n.c_str(), 5, kItemBytes, data);
    image.assign(arena->bytes, arena->bytes + memstore::kArenaSize);
  }
  ~FilledStore() { McsFreeArena(arena); }
  void Reset() { std::memcpy(arena->bytes, image.data(), image.size()); }

  std::vector<std::string> names;
  McsArena* arena = nullptr;
  std::vector<uint8_t> image;
};

void PerOperation(benchmark::State& state, int64_t operations) {
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(operations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Insert(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> names = ShuffledNames(count);
  const uint8_t data[kItemBytes] = {};
  McsInitArena();
  McsArena* arena = McsArenaBase();
  int64_t operations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    McsFormatArena(arena);
    state.ResumeTiming();
    for (const std::string& n : names) benchmark::DoNotOptimize(McsWriteItem("main", n.c_str(), 5, kItemBytes, data));
    operations += count;
  }
  PerOperation(state, operations);
  McsFreeArena(arena);
}

void BM_Lookup(benchmark::State& state) {
  FilledStore store(static_cast<int>(state.range(0)));
  size_t next = 0;
  for (auto _ : state) {
    uint8_t* data = nullptr;
    benchmark::DoNotOptimize(McsFindItem("main", store.names[next].c_str(), nullptr, nullptr, &data, nullptr));
    benchmark::DoNotOptimize(data);
    if (++next == store.names.size()) next = 0;
  }
  PerOperation(state, state.iterations());
}

// One grow by 8 bytes and one shrink back of a random item per iteration.
void BM_Resize(benchmark::State& state) {
  FilledStore store(static_cast<int>(state.range(0)));
  size_t next = 0;
  for (auto _ : state) {
    const char* name = store.names[next].c_str();
    benchmark::DoNotOptimize(McsInsertBytes("main", name, 0, 8, 0));
    benchmark::DoNotOptimize(McsRemoveBytes("main", name, 0, 8));
    if (++next == store.names.size()) next = 0;
  }
  PerOperation(state, 2 * state.iterations());
}

void BM_Delete(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FilledStore store(count);
  std::vector<std::string> order = store.names;
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  int64_t operations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store.Reset();
    state.ResumeTiming();
    for (const std::string& n : order) benchmark::DoNotOptimize(McsDeleteItem("main", n.c_str()));
    operations += count;
  }
  PerOperation(state, operations);
}

// The engine's node pool is a work heap of 256 KB: fill it with node-sized
// blocks, then free them in random order (each free finds its predecessor
// and merges).
void BM_WorkHeapFillAndFree(benchmark::State& state) {
  constexpr uint32_t kHeapBytes = 262144;
  const int count = static_cast<int>(state.range(0));
  std::vector<uint64_t> storage(kHeapBytes / 8 + 1);
  void* heap = storage.data();
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  std::vector<void*> blocks(static_cast<size_t>(count));
  WorkHeapInit(heap, kHeapBytes, true);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) blocks[static_cast<size_t>(i)] = WorkHeapAlloc(heap, kHeapBytes, 28 + 8 * (i % 3));
    for (int i : order) WorkHeapFree(heap, kHeapBytes, blocks[static_cast<size_t>(i)]);
  }
  PerOperation(state, 2 * count * state.iterations());
}

// A pool holding a few thousand live blocks of mixed sizes, one random block
// freed and one allocated per step: first fit among the holes.
void BM_WorkHeapChurn(benchmark::State& state) {
  constexpr uint32_t kHeapBytes = 262144;
  const int live = static_cast<int>(state.range(0));
  std::vector<uint64_t> storage(kHeapBytes / 8 + 1);
  void* heap = storage.data();
  WorkHeapInit(heap, kHeapBytes, true);
  std::mt19937 random(9);
  auto size = [&] { return random() % 8 == 0 ? 64 + random() % 400 : 16 + random() % 32; };
  std::vector<void*> blocks;
  for (int i = 0; i < live; ++i) blocks.push_back(WorkHeapAlloc(heap, kHeapBytes, size()));
  for (auto _ : state) {
    const size_t i = random() % blocks.size();
    WorkHeapFree(heap, kHeapBytes, blocks[i]);
    blocks[i] = WorkHeapAlloc(heap, kHeapBytes, size());
    benchmark::DoNotOptimize(blocks[i]);
  }
  PerOperation(state, 2 * state.iterations());
}

// The engine's node pool at work: node-sized blocks (the size mix of a
// series expansion), most freed soon after they were taken, a few kept.
// The same steps through malloc and free beside it.
struct NodeStep {
  bool take;
  uint32_t size;
  size_t slot;
};

const std::vector<NodeStep>& NodeSteps() {
  static const std::vector<NodeStep> steps = [] {
    std::vector<NodeStep> out;
    std::mt19937 random(11);
    std::vector<size_t> live;  // slots in use, the latest last
    size_t slots = 0;
    std::vector<size_t> spare;
    for (int i = 0; i < 200000; ++i) {
      const bool take = live.empty() || (live.size() < 400 && random() % 2 == 0);
      if (take) {
        const uint32_t kind = random() % 100;
        const uint32_t size = kind < 48 ? 28 : kind < 77 ? 4 : kind < 98 ? 20 : 12;
        size_t slot = slots;
        if (!spare.empty()) {
          slot = spare.back();
          spare.pop_back();
        } else {
          ++slots;
        }
        live.push_back(slot);
        out.push_back({true, size, slot});
      } else {
        const size_t at = random() % 10 < 7 ? live.size() - 1 : random() % live.size();
        const size_t slot = live[at];
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        spare.push_back(slot);
        out.push_back({false, 0, slot});
      }
    }
    for (size_t slot : live) out.push_back({false, 0, slot});
    return out;
  }();
  return steps;
}

template <typename Take, typename Give>
void RunNodeSteps(benchmark::State& state, Take take, Give give) {
  const std::vector<NodeStep>& steps = NodeSteps();
  std::vector<void*> blocks(steps.size());
  for (auto _ : state) {
    for (const NodeStep& step : steps) {
      if (step.take) {
        blocks[step.slot] = take(step.size);
        benchmark::DoNotOptimize(blocks[step.slot]);
      } else {
        give(blocks[step.slot]);
      }
    }
  }
  PerOperation(state, static_cast<int64_t>(steps.size()) * state.iterations());
}

void BM_WorkHeapNodePattern(benchmark::State& state) {
  constexpr uint32_t kHeapBytes = 262144;
  std::vector<uint64_t> storage(kHeapBytes / 8 + 1);
  void* heap = reinterpret_cast<unsigned char*>(storage.data()) + 4;
  WorkHeapInit(heap, kHeapBytes, true);
  RunNodeSteps(
      state, [&](uint32_t n) { return WorkHeapAlloc(heap, kHeapBytes, n); },
      [&](void* p) { WorkHeapFree(heap, kHeapBytes, p); });
}

void BM_MallocNodePattern(benchmark::State& state) {
  RunNodeSteps(
      state, [](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

BENCHMARK(BM_Insert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Resize)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Delete)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkHeapFillAndFree)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorkHeapChurn)->Arg(500)->Arg(2500);
BENCHMARK(BM_WorkHeapNodePattern);
BENCHMARK(BM_MallocNodePattern);

}  // namespace

BENCHMARK_MAIN();
