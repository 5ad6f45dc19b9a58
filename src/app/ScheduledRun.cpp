// The headless loop over a schedule, drawing a frame only when something will read it.
#include "app/ScheduledRun.h"

#include "app/Form1.h"
#include "app/PlayStatus.h"
#include "app/RunProgress.h"
#include "render/Interpolation.h"

namespace mirt {

int32_t RunScheduleHeadless(TForm1& form, const TEventSchedule& schedule, TRecorder* recorder,
                            bool everyFrame, TPlayStatus* status, TViewSnapshot* beforeTick) {
    // Set after a tick whose frame was not drawn. Drawing it later gives the same picture and
    // depth codes as long as the world has not changed since, and between ticks only a click
    // changes what a frame shows; key and focus events touch nothing the renderer reads.
    bool framePending = false;
    TRunProgress progress(schedule.EndTick);
    size_t next = 0;
    int32_t tick = 0;
    for (;;) {
        while (next < schedule.Events.size() && schedule.Events[next].Tick <= tick &&
               !form.Closed) {
            const TGameEvent& event = schedule.Events[next++];
            if (event.Kind == TEventKind::Click && framePending) {
                form.RenderFrame();
                framePending = false;
            } else if (event.Kind == TEventKind::Render || event.Kind == TEventKind::Restart) {
                // A restart clears the frame as at program start: the old one is not owed.
                framePending = false;
            }
            DispatchGameEvent(form, event, recorder);
            if (status)
                status->AfterEvent(event);
        }
        if (form.Closed || tick >= schedule.EndTick || !form.Timer1.Enabled)
            break;
        if (beforeTick)
            TakeViewSnapshot(*beforeTick);
        if (everyFrame) {
            form.Timer1Timer();
        } else {
            form.TickWithoutFrame();
            framePending = true;
        }
        ++tick;
        if (tick % TRunProgress::CheckEvery == 0)
            progress.Check(tick);
    }
    progress.Finish();
    if (framePending)
        form.RenderFrame();
    return tick;
}

} // namespace mirt
