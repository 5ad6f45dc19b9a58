// The progress line of a long headless run, for a person waiting at a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace mirt {

// Writes "mirt: tick T of N (P%)" on stderr once a headless run has taken FirstLineAfter, and
// rewrites it in place (with '\r') every LineEvery until Finish erases it. Only when stderr is
// a terminal: a pipe or a log gets nothing, and stdout is never touched. The tick loop calls
// Check every CheckEvery ticks, so the clock is read about once per 10 ms of ticks.
class TRunProgress {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr int32_t CheckEvery = 256;
    static constexpr TClock::duration FirstLineAfter = std::chrono::seconds(2);
    static constexpr TClock::duration LineEvery = std::chrono::milliseconds(500);

    // On stderr if it is a terminal, from now.
    explicit TRunProgress(int32_t endTick);
    // On `out` when `shown`, counting from `start` (for tests).
    TRunProgress(int32_t endTick, std::FILE* out, bool shown, TClock::time_point start);
    ~TRunProgress() { Finish(); }
    TRunProgress(const TRunProgress&) = delete;
    TRunProgress& operator=(const TRunProgress&) = delete;

    void Check(int32_t tick) {
        if (Shown)
            Show(tick, TClock::now());
    }
    // Writes the line if it is due at `now`.
    void Show(int32_t tick, TClock::time_point now);
    // Erases the line, if one was written.
    void Finish();

private:
    int32_t EndTick;
    std::FILE* Out;
    bool Shown;
    TClock::time_point NextLine;
    int Width = 0; // of the line on screen, 0 while there is none
};

} // namespace mirt
