// The window's own keys apart from the game's.
#include "platform/WindowKeys.h"

namespace mirt {

// Sorts key events between window and game by a table scan and a flag the caller keeps between
// calls.
TWindowAction WindowKeyOf(uint16_t vk, bool altHeld) {
    for (const TWindowKeyRow& row : WindowKeyTable)
        if (row.Vk == vk && (altHeld || !row.WithAlt))
            return row.Action;
    return TWindowAction::None;
}

TWindowAction RouteKey(uint16_t vk, bool down, bool repeat, bool altHeld, bool& enterTaken) {
    if (vk == 0)
        return TWindowAction::None;
    // A release goes by the earlier press: with Alt let go before Enter, enterTaken still matches
    // the Alt row.
    const TWindowAction own = WindowKeyOf(vk, down ? altHeld : enterTaken);
    if (own == TWindowAction::None)
        return down ? TWindowAction::KeyDown : TWindowAction::KeyUp;
    if (!down) {
        // Only Enter's release clears the flag; releasing F11 meanwhile leaves it set.
        enterTaken = enterTaken && vk != VkEnter;
        return TWindowAction::None;
    }
    enterTaken = enterTaken || vk == VkEnter;
    return repeat ? TWindowAction::None : own;
}

} // namespace mirt
