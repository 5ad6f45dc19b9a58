// Every file the program reads or records into, with a FIFO swapped in and out of its place
// while it is opened: a reader that checks the name and then opens it would wait for a writer
// for ever; one that opens first and checks what it opened never waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/GameEvents.h"
#include "app/Recorder.h"
#include "app/ReplayFile.h"
#include "app/WorldFingerprint.h"
#include "files/CursorFile.h"
#include "game/WorldSetup.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How many opens are tried in each place (a reader that looks first waits within a hundred or
// so, most often), for how long at most, and how long one open may take before it counts as
// blocked.
constexpr int TryOpens = 1000;
constexpr auto TryFor = std::chrono::milliseconds(2500);
constexpr auto BlockedAfter = std::chrono::milliseconds(1500);

// Puts a regular file and a FIFO at `path` by turns, each by an atomic rename of a fresh hard
// link, until stopped; the two stay reachable under their own names.
class TSwapper {
public:
    TSwapper(const fs::path& path, const fs::path& folder)
        : Path(path), File(folder / "swap-file"), Fifo(folder / "swap-fifo") {
        std::ofstream(File, std::ios::binary) << "not a record, a picture or a cursor\n";
        EXPECT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
        Worker = std::thread([this] { Run(); });
    }
    ~TSwapper() {
        Stop = true;
        Worker.join();
    }
    // Opens the FIFO both ways without waiting, which lets an open blocked on it go on.
    void Release() const {
        const int fd = open(Fifo.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }

private:
    void Run() {
        const fs::path link = Path.string() + ".next";
        for (bool fifo = false; !Stop; fifo = !fifo) {
            unlink(link.c_str());
            if (::link((fifo ? Fifo : File).c_str(), link.c_str()) == 0)
                rename(link.c_str(), Path.c_str());
        }
    }

    fs::path Path, File, Fifo;
    std::atomic<bool> Stop{false};
    std::thread Worker;
};

struct TPlace {
    const char* Name;
    const char* File; // where in the test folder the FIFO is swapped in
    std::function<void(const fs::path& folder, const fs::path& file)> Open;
};

const TPlace Places[] = {
    {"--replay", "game.rec",
     [](const fs::path&, const fs::path& file) {
         TEventSchedule schedule;
         LoadReplay(file.string(), true, 0, schedule);
     }},
    {"--record --force", "game.rec",
     [](const fs::path&, const fs::path& file) {
         TRecorder recorder;
         if (recorder.Create(file.string(), true, 0))
             recorder.Finish(0);
     }},
    {"world fingerprint", "Summer/Sky.bmp",
     [](const fs::path& folder, const fs::path&) {
         SetWorldFolder(folder.string());
         WorldFingerprint();
         SetWorldFolder("");
     }},
    {"cursor", "CursorCross.cur",
     [](const fs::path&, const fs::path& file) {
         std::vector<uint8_t> bytes;
         std::string fault;
         ReadCursorFile(file.string().c_str(), bytes, fault);
     }},
};

TEST(FifoSwapTest, NoOpenWaitsForAFifoSwappedInAfterALook) {
    // A recorder let through by the release writes into a FIFO nobody reads.
    const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
    for (const TPlace& place : Places) {
        SCOPED_TRACE(place.Name);
        const fs::path folder =
            fs::path(testing::TempDir()) / ("mirt-fifo-swap-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Summer");
        fs::create_directories(folder / "s");
        const fs::path file = folder / place.File;
        // The same folder by a long way round: each open walks it before it reaches the name,
        // which widens the moment between a look at the name and an open of it.
        std::string detour = folder.string();
        for (int i = 0; i < 780; ++i)
            detour += "/s/..";

        std::atomic<int64_t> openStarted{0}; // steady clock ticks; 0 between opens
        std::atomic<bool> done{false}, blocked{false};
        int opens = 0;
        {
            TSwapper swapper(file, folder);
            std::thread watchdog([&] {
                while (!done) {
                    const int64_t started = openStarted;
                    if (started != 0 &&
                        Clock::now().time_since_epoch().count() - started >
                            std::chrono::duration_cast<Clock::duration>(BlockedAfter).count()) {
                        blocked = true;
                        swapper.Release();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
            testing::internal::CaptureStderr();
            const Clock::time_point end = Clock::now() + TryFor;
            while (opens < TryOpens && Clock::now() < end && !blocked) {
                openStarted = Clock::now().time_since_epoch().count();
                place.Open(detour, fs::path(detour) / place.File);
                openStarted = 0;
                ++opens;
            }
            testing::internal::GetCapturedStderr();
            done = true;
            watchdog.join();
        }
        EXPECT_FALSE(blocked) << "an open waited for a FIFO after " << opens << " quick ones";
        fs::remove_all(folder);
    }
    std::signal(SIGPIPE, oldPipeAction);
}

} // namespace
} // namespace mirt
