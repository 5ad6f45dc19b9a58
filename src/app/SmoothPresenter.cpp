// The smooth presentation layer: snapshots after the ticks, blended frames between them.
#include "app/SmoothPresenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/Form1.h"
#include "platform/Clock.h"
#include "platform/FormHost.h"
#include "render/ShapedFrame.h"
#include "world/World.h"

namespace mirt {

void TFrameStats::Add(double nowMs, double lagMs, float x, float y, float heading) {
    if (Frames > 0) {
        const double interval = nowMs - LastAt;
        IntervalSum += interval;
        IntervalSquares += interval * interval;
        IntervalMin = std::min(IntervalMin, interval);
        IntervalMax = std::max(IntervalMax, interval);
        const double bin = std::clamp(interval * 4, 0.0, IntervalBins - 1.0);
        ++IntervalCounts[static_cast<int>(bin)];
        const double step =
            std::hypot(static_cast<double>(x) - LastX, static_cast<double>(y) - LastY);
        const double turn = std::fabs(static_cast<double>(heading) - LastHeading);
        StepSum += step;
        StepSquares += step * step;
        TurnSum += turn;
        TurnSquares += turn * turn;
    } else
        FirstAt = nowMs;
    ++Frames;
    LastAt = nowMs;
    LagSum += lagMs;
    LastX = x;
    LastY = y;
    LastHeading = heading;
}

void TFrameStats::AddLateness(double nowMs, double dueMs, double periodMs) {
    PeriodMs = periodMs;
    // Later than a period, the pace starts again from this frame: the time in between had no
    // frame because the machine gave none, not because none was asked for.
    if (periodMs > 0 && nowMs - dueMs >= periodMs)
        MissedMs += nowMs - dueMs;
}

double TFrameStats::IntervalAt(double q) const {
    const double wanted = q * static_cast<double>(std::max<int64_t>(Frames - 1, 1));
    int64_t seen = 0;
    for (int i = 0; i < IntervalBins; ++i) {
        seen += IntervalCounts[i];
        if (static_cast<double>(seen) >= wanted)
            return (i + 0.5) / 4;
    }
    return IntervalBins / 4.0;
}

void TFrameStats::Print() const {
    const double n = static_cast<double>(std::max<int64_t>(Frames - 1, 1));
    const auto deviation = [n](double sum, double squares) {
        return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    };
    std::fprintf(stderr,
                 "mirt: frames %lld in %.1f ms at %.2f ms apart, missed %.1f ms, idle %.1f ms, "
                 "interval mean %.2f sd %.2f min %.2f max %.2f ms, p10 %.2f median "
                 "%.2f p90 %.2f ms, lag mean %.1f ms, camera step mean %.6f sd %.6f, turn mean "
                 "%.5f sd %.5f\n",
                 static_cast<long long>(Frames), Frames > 0 ? LastAt - FirstAt : 0.0, PeriodMs,
                 MissedMs, IdleMs, IntervalSum / n, deviation(IntervalSum, IntervalSquares),
                 Frames > 1 ? IntervalMin : 0.0, IntervalMax, IntervalAt(0.1), IntervalAt(0.5),
                 IntervalAt(0.9), Frames > 0 ? LagSum / static_cast<double>(Frames) : 0.0,
                 StepSum / n, deviation(StepSum, StepSquares), TurnSum / n,
                 deviation(TurnSum, TurnSquares));
}

void TSmoothPresenter::Start(bool ticked, double nowMs) {
    TakeViewSnapshot(Last);
    Earlier = Last;
    Ticked = ticked;
    ShowsLastTick = false;
    SnapNext = true;
    LastTickAt = EarlierTickAt = nowMs - IntervalMs;
    CountFrom = nowMs;
    Counted = 0;
}

void TSmoothPresenter::TickDone(double nowMs, double intervalMs) {
    IntervalMs = intervalMs;
    // Frames were not wanted since the last one (the last tick's exact frame, or none yet).
    if (!WantsFrame()) {
        if (FrameStats.Frames > 0)
            FrameStats.IdleMs += std::max(0.0, nowMs - std::max(FrameStats.LastAt, WantedSince));
        WantedSince = nowMs;
    }
    Earlier = Last;
    TakeViewSnapshot(Last);
    EarlierTickAt = LastTickAt;
    if (SnapNext || !Ticked || nowMs - LastTickAt > 2 * intervalMs) {
        Earlier = Last;
        EarlierTickAt = nowMs - intervalMs;
    }
    LastTickAt = nowMs;
    SnapNext = false;
    Ticked = true;
    ShowsLastTick = false;
    // The tick drew nothing: the buffers that picking reads still hold an earlier frame, even
    // one that was exact.
    OweExactFrame(Last);
}

double TSmoothPresenter::Fraction(double nowMs) const {
    return std::clamp((nowMs - LastTickAt) / IntervalMs, 0.0, 1.0);
}

void TSmoothPresenter::DrawFrame(double nowMs, double dueMs, double periodMs) {
    const double t = Fraction(nowMs);
    const uint32_t start = GetTickCount();
    BlendViews(Earlier, Last, t, Shown);
    RenderDrawnView(Shown);
    const uint32_t elapsed = GetTickCount() - start;
    ShowsLastTick = t >= 1.0;
    // The default shape draws into the buffers that picking reads; only the last tick's view
    // leaves them as picking wants them.
    if (DrawnFrameShape().IsDefault() && !ShowsLastTick)
        OweExactFrame(Last);

    std::snprintf(Form.Caption, sizeof Form.Caption, "%u ms per frame", elapsed);
    ++Counted;
    if (nowMs - CountFrom >= 1000) {
        Fps = static_cast<int>(std::lround(Counted * 1000.0 / (nowMs - CountFrom)));
        CountFrom = nowMs;
        Counted = 0;
    }
    char title[sizeof Title];
    std::snprintf(title, sizeof title, "%s, %d fps", Form.Caption, Fps);
    if (std::strcmp(title, Title) != 0) {
        std::memcpy(Title, title, sizeof Title);
        Host.CaptionChanged(Title);
    }
    Form.PresentFrame();
    // The view shown stood in the game at the earlier tick's time plus t intervals.
    const double shownAt = EarlierTickAt + t * (LastTickAt - EarlierTickAt);
    FrameStats.Add(nowMs, nowMs - shownAt, Shown.CameraX, Shown.CameraY, Shown.CameraHeading);
    FrameStats.AddLateness(nowMs, std::max(dueMs, WantedSince), periodMs);
}

void TSmoothPresenter::MakeExactFrame() {
    mirt::MakeExactFrame();
}

void TSmoothPresenter::ShowLastTick() {
    if (!Ticked || ShowsLastTick)
        return;
    // The default shape's drawn frame is the exact one, whose debt Last is since the tick.
    if (DrawnFrameShape().IsDefault())
        mirt::MakeExactFrame();
    else
        RenderDrawnView(Last);
    ShowsLastTick = true;
}

} // namespace mirt
