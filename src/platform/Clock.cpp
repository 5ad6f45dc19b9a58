// Millisecond clock from SDL's timer, which needs no SDL_Init.
#include "platform/Clock.h"

#include <SDL.h>

namespace mirt {

uint32_t GetTickCount() {
    return static_cast<uint32_t>(SDL_GetTicks64());
}

} // namespace mirt
