// Smooth motion in the window: frames between the ticks, each the view blended from the last
// two ticks by the fraction of the tick interval that has passed since the last one.
//
// The display lags the game by one tick: a frame at time t after tick N shows the world at
// N - 1 + t / interval, so it reaches tick N's exact frame just as tick N + 1 is due. The ticks
// themselves run exactly as without it; this layer only reads the world after them.
#pragma once

#include <cstdint>

#include "app/Form1.h"
#include "render/Interpolation.h"

namespace mirt {

class TForm1;
class TFormHost;

// Frame pacing and the camera's steps between presented frames, summed as they come (nothing
// kept per frame), for the frame report at exit.
struct TFrameStats {
    int64_t Frames = 0;
    double LastAt = -1, IntervalSum = 0, IntervalSquares = 0, IntervalMin = 1e9, IntervalMax = 0;
    double LagSum = 0;
    // Pacing that the machine's load cannot fake: the first frame's time, the frame period
    // asked for, the time frames came late by a whole period or more (the loop was busy: those
    // deadlines passed without a frame) and the time no frame was wanted (the last tick's exact
    // frame on screen until the next tick).
    double FirstAt = 0, PeriodMs = 0, MissedMs = 0, IdleMs = 0;
    // The camera's step in map units and its heading's in radians from the previous frame.
    double StepSum = 0, StepSquares = 0, TurnSum = 0, TurnSquares = 0;
    float LastX = 0, LastY = 0, LastHeading = 0;
    // Intervals by quarter milliseconds, the last bin taking all from IntervalBins / 4 ms on:
    // their median and 10th and 90th percentiles, which a few stalls of a busy machine leave
    // alone.
    static constexpr int IntervalBins = 1000;
    int32_t IntervalCounts[IntervalBins] = {};

    // The interval in ms below which a fraction q of them lie, to a quarter millisecond.
    double IntervalAt(double q) const;

    void Add(double nowMs, double lagMs, float x, float y, float heading);
    // A frame drawn at `nowMs` for the deadline `dueMs` of a pace of `periodMs`.
    void AddLateness(double nowMs, double dueMs, double periodMs);
    // One line: frames, the time they span, the period, the time missed and idle; interval mean /
    // standard deviation / min / max and percentiles, mean lag, and the camera's mean step and turn
    // with their standard deviations.
    void Print() const;
};

class TSmoothPresenter {
public:
    TSmoothPresenter(TFormHost& host, TForm1& form) : Host(host), Form(form) {}

    // Starts blending from the world as it is now; `ticked` says whether a tick has run (before
    // the first one nothing is drawn, as without smooth motion).
    void Start(bool ticked, double nowMs);
    // After every tick: the previous snapshot becomes the earlier one. A tick more than two
    // intervals after the one before, or after Snap, shows as it is from the start.
    void TickDone(double nowMs, double intervalMs);
    // The next tick's frames start from that tick itself (after activation).
    void Snap() { SnapNext = true; }

    // Whether a frame now would differ from the one on screen: false once the last tick's
    // exact frame is shown, until the next tick.
    bool WantsFrame() const { return Ticked && !ShowsLastTick; }
    // Draws, shows and times the frame of now; the form's caption reads "N ms per frame" as
    // without smooth motion, the window's title adds the frames per second. `dueMs` and
    // `periodMs` are the deadline it was drawn for and the pace (0: unpaced), for Stats().
    void DrawFrame(double nowMs, double dueMs = 0, double periodMs = 0);
    // Makes FrameBuffer and DepthBuffer the last tick's exact frame, as picking reads them; a
    // frame render when they hold another.
    void MakeExactFrame();
    // Makes the drawn frame the last tick's, as the --screenshot at close writes it and the
    // window shows it then.
    void ShowLastTick();

    // The fraction of the interval passed since the last tick, 0..1.
    double Fraction(double nowMs) const;
    const TFrameStats& Stats() const { return FrameStats; }

private:
    TFormHost& Host;
    TForm1& Form;
    TViewSnapshot Earlier{}, Last{}, Shown{};
    bool Ticked = false;
    bool SnapNext = true;
    bool ShowsLastTick = false; // the drawn frame is the last tick's
    double WantedSince = 0;     // when frames were last wanted again (a tick after none were)
    double LastTickAt = 0, EarlierTickAt = 0, IntervalMs = TickMilliseconds;
    // Frames per second over whole seconds, for the title.
    double CountFrom = 0;
    int Counted = 0, Fps = 0;
    char Title[CaptionCapacity + 32] = "";
    TFrameStats FrameStats;
};

} // namespace mirt
