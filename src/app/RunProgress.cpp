// The headless progress line: written only when due, and only to a terminal.
#include "app/RunProgress.h"

#include <unistd.h>

namespace mirt {

namespace {

// WebAssembly's C library calls every standard stream a terminal, piped or not, so a run under
// node would mix the line into output that a script reads; there it is never shown.
bool ErrorsGoToTerminal() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

} // namespace

TRunProgress::TRunProgress(int32_t endTick)
    : TRunProgress(endTick, stderr, ErrorsGoToTerminal(), TClock::now()) {}

TRunProgress::TRunProgress(int32_t endTick, std::FILE* out, bool shown, TClock::time_point start)
    : EndTick(endTick), Out(out), Shown(shown), NextLine(start + FirstLineAfter) {}

void TRunProgress::Show(int32_t tick, TClock::time_point now) {
    if (!Shown || now < NextLine || EndTick <= 0)
        return;
    NextLine = now + LineEvery;
    const int percent = static_cast<int>(int64_t{tick} * 100 / EndTick);
    const int width = std::fprintf(Out, "\rmirt: tick %d of %d (%d%%)", static_cast<int>(tick),
                                   static_cast<int>(EndTick), percent);
    std::fflush(Out);
    // The carriage return takes no column.
    if (width > 1)
        Width = width - 1;
}

void TRunProgress::Finish() {
    if (Width == 0)
        return;
    std::fprintf(Out, "\r%*s\r", Width, "");
    std::fflush(Out);
    Width = 0;
}

} // namespace mirt
