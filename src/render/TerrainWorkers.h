// A small pool of persistent worker threads that share the column blocks of the terrain passes.
#pragma once

#include <cstdint>

namespace mirt {

// The most threads a frame can use, the calling thread included.
constexpr int MaxTerrainThreads = 16;

// 2 where the machine has two or more cores, 1 otherwise (and always 1 where the build has no
// threads).
int DefaultTerrainThreads();

// Starts threads - 1 workers, once, at setup (1 starts none; a build without threads never
// starts any). With `pin`, where the system allows, the calling thread and each worker are pinned
// to distinct cores, so that a woken worker does not queue behind the thread that woke it; that
// helps only on an idle machine: a pinned worker descheduled by other load cannot move to a free
// core. Starting allocates; nothing after it does. A later call first stops the running workers.
void StartTerrainWorkers(int threads, bool pin = false);

// Stops and joins the workers; RunTerrainBlocks then runs everything on the calling thread.
// Runs at program exit by itself.
void StopTerrainWorkers();

// How many threads RunTerrainBlocks uses: 1 + the running workers, capped by UseTerrainThreads.
int TerrainThreads();

// Lets RunTerrainBlocks use at most `threads` threads (at least 1) of those started; the
// benchmark compares one thread with all of them in one run.
void UseTerrainThreads(int threads);

// With the fallback on (the default), a frame in which the calling thread waited long for a
// descheduled worker sends the next frames to the calling thread alone for a while. The tests
// switch it off so that every frame uses the threads however slow the machine.
void UseTerrainFallback(bool on);

// Wakes the workers in use ahead of a frame: a tick calls it before it steps the world, so that
// waking them overlaps the step instead of delaying the terrain. Optional; never allocates.
void WakeTerrainWorkers();

// The work of one frame: Job(Context, b, t) for every block b in 0..Blocks-1, each exactly once,
// in any order and on any of the threads. Blocks must touch disjoint data. t is the thread's slot,
// 0 for the calling thread and 1 up to MaxTerrainThreads - 1 for the workers: no two threads run
// blocks under one slot at once, so a job may keep scratch buffers per slot.
using TBlockJob = void (*)(const void* Context, int32_t Block, int32_t Thread);

// Runs the job over all blocks on the calling thread and the workers in use, and returns once
// every block is done; everything the blocks wrote is then visible to the caller.
void RunTerrainBlocks(TBlockJob Job, const void* Context, int32_t Blocks);

// For the tests: called on a worker each time it has looked for a frame and a stop, found
// neither, and is about to sleep, so that a test can hold it there while a frame or a stop comes.
// nullptr (the default) for none; may be set while the workers run.
using TWorkerSleepHook = void (*)();
void SetTerrainWorkerSleepHook(TWorkerSleepHook hook);

} // namespace mirt
