// The terrain worker pool: persistent threads woken once per frame by an atomic generation count.
//
// A frame costs one wake per worker (a futex behind std::atomic::notify_all) and nothing else: no
// thread is created and nothing is allocated after StartTerrainWorkers. Blocks are claimed from
// a shared counter, so a worker that wakes late simply claims fewer of them.
#include "render/TerrainWorkers.h"

#include <algorithm>
#include <atomic>
#include <thread>

// A build without threads (the single-threaded web build) keeps the same interface and runs
// every block on the calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define MIRT_TERRAIN_THREADS 0
#else
#define MIRT_TERRAIN_THREADS 1
#endif

#if MIRT_TERRAIN_THREADS && defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace mirt {

namespace {

#if MIRT_TERRAIN_THREADS

struct TPool {
    std::thread Workers[MaxTerrainThreads - 1];
    int Started = 0; // running workers
    int InUse = 0;   // workers that RunTerrainBlocks wakes, 0..Started
    // Bumped once per frame (and once to stop); a worker runs when it differs from the last seen.
    std::atomic<uint32_t> Generation{0};
    std::atomic<int32_t> NextBlock{0};
    std::atomic<int32_t> Finished{0}; // workers done with the current generation
    std::atomic<bool> Stopping{false};
    // The current frame's work; written before Generation is bumped, read after it is seen.
    TBlockJob Job = nullptr;
    const void* Context = nullptr;
    int32_t Blocks = 0;
    int32_t Waking = 0; // workers that claim blocks in the current generation

    ~TPool() { Stop(); }

    void ClaimBlocks() {
        for (int32_t b = NextBlock.fetch_add(1, std::memory_order_relaxed); b < Blocks;
             b = NextBlock.fetch_add(1, std::memory_order_relaxed))
            Job(Context, b);
    }

    // Every started worker answers every generation, those not in use without claiming blocks,
    // so none can lag behind into the next frame's Job and Waking. `seen` is the generation at
    // the worker's start: a restarted pool does not begin at 0.
    void WorkerLoop(int index, uint32_t seen) {
        for (;;) {
            Generation.wait(seen, std::memory_order_acquire);
            seen = Generation.load(std::memory_order_acquire);
            if (Stopping.load(std::memory_order_acquire))
                return;
            if (index < Waking)
                ClaimBlocks();
            Finished.fetch_add(1, std::memory_order_release);
            Finished.notify_one();
        }
    }

    void Stop() {
        if (Started == 0)
            return;
        Stopping.store(true, std::memory_order_release);
        Generation.fetch_add(1, std::memory_order_release);
        Generation.notify_all();
        for (int w = 0; w < Started; ++w)
            Workers[w].join();
        Started = 0;
        InUse = 0;
        Stopping.store(false, std::memory_order_relaxed);
    }
};

TPool Pool;

#if defined(__linux__)
// The calling thread's cores before it was pinned, given back when the workers stop.
cpu_set_t CallerCores;
bool CallerPinned = false;

void UnpinCaller() {
    if (CallerPinned)
        pthread_setaffinity_np(pthread_self(), sizeof CallerCores, &CallerCores);
    CallerPinned = false;
}

// Pins the calling thread and each worker to a core of their own among those the process may use.
// Does nothing when there are fewer such cores than threads: then the system places them.
void PinThreads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0)
        return;
    CallerCores = allowed;
    int cores[MaxTerrainThreads];
    int count = 0;
    for (int c = 0; c < CPU_SETSIZE && count < MaxTerrainThreads; ++c)
        if (CPU_ISSET(c, &allowed))
            cores[count++] = c;
    if (count < Pool.Started + 1)
        return;
    const auto pin = [](pthread_t thread, int core) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        pthread_setaffinity_np(thread, sizeof one, &one); // a refusal leaves the thread unpinned
    };
    CallerPinned = true;
    pin(pthread_self(), cores[0]);
    for (int w = 0; w < Pool.Started; ++w)
        pin(Pool.Workers[w].native_handle(), cores[w + 1]);
}
#else
void UnpinCaller() {}
void PinThreads() {}
#endif

#endif // MIRT_TERRAIN_THREADS

} // namespace

int DefaultTerrainThreads() {
#if MIRT_TERRAIN_THREADS
    return std::thread::hardware_concurrency() >= 2 ? 2 : 1;
#else
    return 1;
#endif
}

void StartTerrainWorkers(int threads) {
#if MIRT_TERRAIN_THREADS
    Pool.Stop();
    UnpinCaller();
    const int workers = std::clamp(threads, 1, MaxTerrainThreads) - 1;
    const uint32_t generation = Pool.Generation.load(std::memory_order_relaxed);
    for (int w = 0; w < workers; ++w) {
        Pool.Workers[w] = std::thread([w, generation] { Pool.WorkerLoop(w, generation); });
        Pool.Started = w + 1;
    }
    Pool.InUse = Pool.Started;
    if (Pool.Started > 0)
        PinThreads();
#else
    (void)threads;
#endif
}

void StopTerrainWorkers() {
#if MIRT_TERRAIN_THREADS
    Pool.Stop();
    UnpinCaller();
#endif
}

int TerrainThreads() {
#if MIRT_TERRAIN_THREADS
    return Pool.InUse + 1;
#else
    return 1;
#endif
}

void UseTerrainThreads(int threads) {
#if MIRT_TERRAIN_THREADS
    Pool.InUse = std::clamp(threads - 1, 0, Pool.Started);
#else
    (void)threads;
#endif
}

void RunTerrainBlocks(TBlockJob Job, const void* Context, int32_t Blocks) {
#if MIRT_TERRAIN_THREADS
    if (Pool.InUse > 0) {
        Pool.Job = Job;
        Pool.Context = Context;
        Pool.Blocks = Blocks;
        Pool.Waking = Pool.InUse;
        Pool.NextBlock.store(0, std::memory_order_relaxed);
        Pool.Finished.store(0, std::memory_order_relaxed);
        Pool.Generation.fetch_add(1, std::memory_order_release);
        Pool.Generation.notify_all();
        Pool.ClaimBlocks();
        for (int32_t done = Pool.Finished.load(std::memory_order_acquire); done < Pool.Started;
             done = Pool.Finished.load(std::memory_order_acquire))
            Pool.Finished.wait(done, std::memory_order_acquire);
        return;
    }
#endif
    for (int32_t b = 0; b < Blocks; ++b)
        Job(Context, b);
}

} // namespace mirt
