// The window's own keys apart from the game's.
#include "platform/WindowKeys.h"

#include "platform/KeyCodes.h"

namespace mirt {

TWindowKey WindowKeyOf(uint16_t vk, bool altHeld) {
    if (vk == VkF11 || (vk == VkEnter && altHeld))
        return TWindowKey::ToggleFullscreen;
    if (vk == VkF12)
        return TWindowKey::Screenshot;
    if (vk == VkF9)
        return TWindowKey::StepDetail;
    if (vk == VkF8)
        return TWindowKey::ToggleFill;
    return TWindowKey::None;
}

TKeyRoute RouteKey(uint16_t vk, bool down, bool repeat, bool altHeld, bool& enterTaken) {
    if (vk == 0)
        return TKeyRoute::Ignore;
    if (vk == VkF10)
        return down && !repeat ? TKeyRoute::ToggleSmooth : TKeyRoute::Ignore;
    const TWindowKey own = WindowKeyOf(vk, down ? altHeld : enterTaken);
    if (own == TWindowKey::None)
        return TKeyRoute::Game;
    if (!down) {
        enterTaken = enterTaken && vk != VkEnter;
        return TKeyRoute::Ignore;
    }
    enterTaken = enterTaken || vk == VkEnter;
    if (repeat)
        return TKeyRoute::Ignore;
    switch (own) {
    case TWindowKey::ToggleFullscreen:
        return TKeyRoute::ToggleFullscreen;
    case TWindowKey::StepDetail:
        return TKeyRoute::StepDetail;
    case TWindowKey::ToggleFill:
        return TKeyRoute::ToggleFill;
    case TWindowKey::Screenshot:
        return TKeyRoute::Screenshot;
    case TWindowKey::None: // went to the game above
        break;
    }
    return TKeyRoute::Ignore;
}

} // namespace mirt
