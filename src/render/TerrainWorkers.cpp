// The terrain worker pool: persistent threads woken by an atomic signal word.
//
// No thread is created and nothing is allocated after StartTerrainWorkers. Blocks are claimed from
// one atomic word that also holds the frame's generation, so a worker that wakes late finds its
// frame over and claims nothing, and the calling thread waits only for blocks a worker has
// actually claimed, never for a worker to wake up. Waking a sleeping thread takes tens of
// microseconds on bare metal and can take hundreds in a virtual machine, a good part of a frame:
// so the tick wakes the workers before it steps the world (WakeTerrainWorkers), and a worker
// stays awake, looking for the next frame, for a little while after each. On a loaded machine a
// worker can still be descheduled in the middle of a block; when the calling thread waits that
// long, the next frames run on the calling thread alone for a while, so more threads are never
// much slower than one.
//
// A worker sleeps on the signal word only with the value it last read from it, and reads the
// stop from that same value and a new frame after it: so a stop or a frame that comes at any
// moment before the sleep either is seen by those checks or changes the word, and the sleep
// returns at once. (A separate stop flag, checked before the word was read, once let a stop land
// between the two and the worker sleep through it, hanging the program at exit.)
#include "render/TerrainWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
#if MIRT_TERRAIN_THREADS && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif
#if MIRT_TERRAIN_THREADS && defined(_WIN32)
#include <windows.h>
#endif

namespace mirt {

namespace {

#if MIRT_TERRAIN_THREADS

using TClock = std::chrono::steady_clock;

// The claim word: the frame's generation in the high 32 bits, then the lowest and the highest
// unclaimed block plus one, 16 bits each. One compare-exchange checks the frame and claims. The
// calling thread claims from the low end and the workers from the high end, so that threads work
// on neighbouring blocks (which may share cache lines of the buffers) only where they meet.
constexpr uint64_t ClaimWord(uint32_t generation, int32_t low, int32_t high) {
    return uint64_t{generation} << 32 | uint64_t(uint32_t(low) & 0xffff) << 16 |
           (uint32_t(high) & 0xffff);
}

// The calling thread spins this long for the last claimed blocks before it sleeps: a running
// worker finishes its block within it, and a descheduled one is waited for without the spin.
constexpr auto SpinLimit = std::chrono::microseconds(60);
// A wait this long means a worker lost its core in the middle of a block (a block takes tens of
// microseconds): the threads cost more than they saved.
constexpr auto LongWait = std::chrono::microseconds(700);
// Frames on the calling thread alone after a long wait: doubled after each further long wait
// up to the maximum, back to the minimum after a frame without one.
constexpr int32_t SoloMin = 16;
constexpr int32_t SoloMax = 1024;
// How long a woken worker looks for its frame before it sleeps again: the tick wakes it before
// the simulation step, and the frame follows within a fraction of a millisecond.
constexpr auto AwaitFrame = std::chrono::milliseconds(2);
// How long a worker stays awake after its last block: long enough to bridge frames drawn back to
// back, short against the game's 50 ms between ticks.
constexpr auto StayAwake = std::chrono::microseconds(300);
// The signal word: the stop in its lowest bit, and above it a count that every frame and every
// early wake adds WakeStep to, so that counting never touches the stop.
constexpr uint32_t StopBit = 1;
constexpr uint32_t WakeStep = 2;
// The order of a change of a word that a thread may sleep on, and of that thread's wait. The
// standard library skips the system's wake-up call when it counts no sleeper, and a sleeper counts
// itself before it reads the word: only with both sides sequentially consistent can the waker
// never miss the count while the sleeper misses the change. On x86 it costs nothing (the changes
// are locked instructions either way, the loads plain ones).
constexpr auto SleepOrder = std::memory_order_seq_cst;

// Sleeping on a word until it changes, and waking its sleepers. The standard library's atomic
// wait does it with the system's futex on Linux; where it has none (MinGW's GCC 12 for
// Windows) it reads the word outside the lock its notify never takes, so a change and its
// notify can fall between that read and the sleep, and the thread sleeps for ever: a worker
// through its frame, or the caller through its last block. Windows' own WaitOnAddress compares
// and sleeps as one step.
#if defined(_WIN32)
template <class T>
void SleepOnWord(std::atomic<T>& word, T seen) {
    static_assert(sizeof(std::atomic<T>) == sizeof(T));
    while (word.load(SleepOrder) == seen)
        WaitOnAddress(reinterpret_cast<volatile void*>(&word), &seen, sizeof seen, INFINITE);
}
template <class T>
void WakeAllOnWord(std::atomic<T>& word) {
    WakeByAddressAll(reinterpret_cast<void*>(&word));
}
template <class T>
void WakeOneOnWord(std::atomic<T>& word) {
    WakeByAddressSingle(reinterpret_cast<void*>(&word));
}
#else
template <class T>
void SleepOnWord(std::atomic<T>& word, T seen) {
    word.wait(seen, SleepOrder);
}
template <class T>
void WakeAllOnWord(std::atomic<T>& word) {
    word.notify_all();
}
template <class T>
void WakeOneOnWord(std::atomic<T>& word) {
    word.notify_one();
}
#endif

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

struct TPool {
    std::thread Workers[MaxTerrainThreads - 1];
    int Started = 0; // running workers
    int InUse = 0;   // workers that RunTerrainBlocks lets claim blocks, 0..Started
    // StopBit and the count of wakes; a sleeping worker wakes when it changes. Frames are
    // counted apart, in the claim word.
    std::atomic<uint32_t> Signal{0};
    uint32_t Frame = 0; // the last frame's generation; touched only by the calling thread
    alignas(64) std::atomic<uint64_t> Claim{0};
    alignas(64) std::atomic<int32_t> Done{0}; // blocks finished in the current frame
    std::atomic<int32_t> Waking{0}; // workers allowed to claim: a stale value only moves work
    std::atomic<TWorkerSleepHook> SleepHook{nullptr};
    // The current frame's work: written before Claim is published with release, read only by a
    // thread that claimed a block of this frame, and rewritten only after every block is done.
    TBlockJob Job = nullptr;
    const void* Context = nullptr;
    int32_t Blocks = 0;
    // The fallback to the calling thread alone; touched only by the calling thread.
    bool Fallback = true;
    int32_t SoloLeft = 0;
    int32_t SoloNext = SoloMin;

    ~TPool() { Stop(); }

    // Claims and runs blocks of frame `generation` until none is left: from the low end for the
    // calling thread, from the high end for a worker.
    void ClaimBlocks(uint32_t generation, bool fromLow, int32_t slot) {
        uint64_t word = Claim.load(std::memory_order_acquire);
        for (;;) {
            const int32_t low = int32_t(word >> 16 & 0xffff);
            const int32_t high = int32_t(word & 0xffff);
            if (uint32_t(word >> 32) != generation || low >= high)
                return;
            const int32_t block = fromLow ? low : high - 1;
            const uint64_t claimed = fromLow ? word + (uint64_t{1} << 16) : word - 1;
            if (!Claim.compare_exchange_weak(word, claimed, std::memory_order_acquire,
                                             std::memory_order_acquire))
                continue;
            // Read before the block counts as done: then the caller may start the next frame.
            const int32_t blocks = Blocks;
            Job(Context, block, slot);
            // The last block to finish (not the last claimed) may have the caller asleep on it.
            if (Done.fetch_add(1, SleepOrder) + 1 == blocks)
                WakeOneOnWord(Done);
            word = Claim.load(std::memory_order_acquire);
        }
    }

    // Runs the frame in the claim word if it is newer than `lastFrame`; returns whether it was.
    bool TakeNewFrame(int index, uint32_t& lastFrame) {
        const uint32_t frame = uint32_t(Claim.load(std::memory_order_acquire) >> 32);
        if (frame == lastFrame)
            return false;
        lastFrame = frame;
        if (index < Waking.load(std::memory_order_relaxed))
            ClaimBlocks(frame, false, index + 1);
        return true;
    }

    // `seen` is the signal word as the worker was started with it.
    void WorkerLoop(int index, uint32_t seen, uint32_t lastFrame) {
        for (;;) {
            SleepOnWord(Signal, seen);
            TClock::time_point until = TClock::now() + AwaitFrame;
            for (;;) {
                for (int spin = 0; spin < 64; ++spin) {
                    if (TakeNewFrame(index, lastFrame))
                        until = TClock::now() + StayAwake;
                    CpuRelax();
                }
                // A stop ends the spin early; the checks below are what make it certain.
                if (TClock::now() < until && !(Signal.load(std::memory_order_relaxed) & StopBit))
                    continue;
                // The value slept on. A stop or a frame sent before it is seen here: the stop in
                // it, the frame (published before its wake, with release) by the acquire load.
                // One sent after it changes the word, so the wait below returns at once.
                seen = Signal.load(std::memory_order_acquire);
                if (seen & StopBit)
                    return;
                if (TakeNewFrame(index, lastFrame)) {
                    until = TClock::now() + StayAwake;
                    continue;
                }
                if (const TWorkerSleepHook hook = SleepHook.load(std::memory_order_relaxed))
                    hook();
                break;
            }
        }
    }

    void Wake() {
        Signal.fetch_add(WakeStep, SleepOrder);
        WakeAllOnWord(Signal);
    }

    void Stop() {
        if (Started == 0)
            return;
        Signal.fetch_or(StopBit, SleepOrder);
        WakeAllOnWord(Signal);
        for (int w = 0; w < Started; ++w)
            Workers[w].join();
        Started = 0;
        InUse = 0;
        // Only the calling thread touches the word until workers start again.
        Signal.fetch_and(~StopBit, std::memory_order_relaxed);
    }

    // Waits until all `blocks` are done: spins briefly, then sleeps on Done. Returns whether the
    // wait was long.
    bool WaitDone(int32_t blocks) {
        int32_t done = Done.load(std::memory_order_acquire);
        if (done == blocks)
            return false;
        const TClock::time_point start = TClock::now();
        for (int spin = 0; done < blocks; ++spin) {
            if ((spin & 63) == 63 && TClock::now() - start > SpinLimit)
                break;
            done = Done.load(std::memory_order_acquire);
        }
        while (done < blocks) {
            SleepOnWord(Done, done);
            done = Done.load(std::memory_order_acquire);
        }
        return TClock::now() - start > LongWait;
    }

    void Run(TBlockJob job, const void* context, int32_t blocks) {
        Job = job;
        Context = context;
        Waking.store(InUse, std::memory_order_relaxed);
        Done.store(0, std::memory_order_relaxed);
        const uint32_t generation = ++Frame;
        Blocks = blocks;
        Claim.store(ClaimWord(generation, 0, blocks), std::memory_order_release);
        Wake();
        ClaimBlocks(generation, true, 0);
        const bool late = WaitDone(blocks);
        if (late && Fallback) {
            SoloLeft = SoloNext;
            SoloNext = std::min(SoloNext * 2, SoloMax);
        } else if (!late) {
            SoloNext = SoloMin;
        }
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

void StartTerrainWorkers(int threads, bool pin) {
#if MIRT_TERRAIN_THREADS
    Pool.Stop();
    UnpinCaller();
    const int workers = std::clamp(threads, 1, MaxTerrainThreads) - 1;
    const uint32_t signal = Pool.Signal.load(std::memory_order_relaxed);
    const uint32_t frame = Pool.Frame;
    for (int w = 0; w < workers; ++w) {
        Pool.Workers[w] = std::thread([w, signal, frame] { Pool.WorkerLoop(w, signal, frame); });
        Pool.Started = w + 1;
    }
    Pool.InUse = Pool.Started;
    Pool.SoloLeft = 0;
    Pool.SoloNext = SoloMin;
    if (Pool.Started > 0 && pin)
        PinThreads();
#else
    (void)threads;
    (void)pin;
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
    Pool.SoloLeft = 0;
    Pool.SoloNext = SoloMin;
#else
    (void)threads;
#endif
}

void UseTerrainFallback(bool on) {
#if MIRT_TERRAIN_THREADS
    Pool.Fallback = on;
    Pool.SoloLeft = 0;
#else
    (void)on;
#endif
}

void WakeTerrainWorkers() {
#if MIRT_TERRAIN_THREADS
    if (Pool.InUse > 0 && Pool.SoloLeft == 0)
        Pool.Wake();
#endif
}

void RunTerrainBlocks(TBlockJob Job, const void* Context, int32_t Blocks) {
#if MIRT_TERRAIN_THREADS
    if (Pool.InUse > 0 && Pool.SoloLeft == 0) {
        Pool.Run(Job, Context, Blocks);
        return;
    }
    if (Pool.SoloLeft > 0)
        --Pool.SoloLeft;
#endif
    for (int32_t b = 0; b < Blocks; ++b)
        Job(Context, b, 0);
}

void SetTerrainWorkerSleepHook(TWorkerSleepHook hook) {
#if MIRT_TERRAIN_THREADS
    Pool.SleepHook.store(hook, std::memory_order_relaxed);
#else
    (void)hook;
#endif
}

} // namespace mirt
