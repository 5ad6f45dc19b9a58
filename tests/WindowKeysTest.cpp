// The window's own keys and where each press, repeat and release goes.
#include <vector>

#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "platform/WindowKeys.h"

namespace mirt {
namespace {

TEST(WindowKeysTest, OnlyF11AltEnterAndF12AreTheWindows) {
    EXPECT_EQ(WindowKeyOf(122, false), TWindowKey::ToggleFullscreen); // F11
    EXPECT_EQ(WindowKeyOf(122, true), TWindowKey::ToggleFullscreen);
    EXPECT_EQ(WindowKeyOf(13, true), TWindowKey::ToggleFullscreen); // Alt+Enter
    EXPECT_EQ(WindowKeyOf(13, false), TWindowKey::None);            // Enter alone: the game's
    EXPECT_EQ(WindowKeyOf(123, false), TWindowKey::Screenshot);     // F12
    EXPECT_EQ(WindowKeyOf(120, false), TWindowKey::StepDetail);     // F9
    EXPECT_EQ(WindowKeyOf(119, false), TWindowKey::ToggleFill);     // F8
    for (uint16_t vk : {27, 37, 38, 39, 40, 49, 50, 51, 18, 121, 124})
        EXPECT_EQ(WindowKeyOf(vk, true), TWindowKey::None) << vk;
}

// One key event and where it must go.
struct TKeyStep {
    uint16_t Vk;
    bool Down, Repeat, Alt;
    TKeyRoute Route;
};

TEST(WindowKeysTest, EachPressGoesToTheWindowOnceOrToTheGame) {
    using R = TKeyRoute;
    // Each sequence starts afresh, as a new window does.
    const std::vector<std::vector<TKeyStep>> sequences = {
        // Alt+Enter: fullscreen once; its repeat and its release, with Alt let go first,
        // go nowhere; the next Enter alone is the game's again, press and release.
        {{VkEnter, true, false, true, R::ToggleFullscreen},
         {VkEnter, true, true, true, R::Ignore},
         {VkEnter, false, false, false, R::Ignore},
         {VkEnter, true, false, false, R::Game},
         {VkEnter, false, false, true, R::Game}},
        // Enter alone restarts the game: the game's, repeats included.
        {{VkEnter, true, false, false, R::Game},
         {VkEnter, true, true, false, R::Game},
         {VkEnter, false, false, false, R::Game}},
        // The window's function keys act once a press.
        {{VkF10, true, false, false, R::ToggleSmooth},
         {VkF10, true, true, false, R::Ignore},
         {VkF10, false, false, false, R::Ignore},
         {VkF12, true, false, false, R::Screenshot},
         {VkF12, true, true, false, R::Ignore},
         {VkF12, false, false, false, R::Ignore},
         {VkF11, true, false, false, R::ToggleFullscreen},
         {VkF11, false, false, false, R::Ignore},
         {VkF9, true, false, true, R::StepDetail},
         {VkF9, false, false, true, R::Ignore},
         {VkF8, true, false, false, R::ToggleFill},
         {VkF8, false, false, false, R::Ignore}},
        // The game's keys, with or without Alt, and their repeats; a key without a code.
        {{VkUp, true, false, true, R::Game},
         {VkUp, true, true, false, R::Game},
         {VkUp, false, false, false, R::Game},
         {VkEscape, true, false, false, R::Game},
         {0, true, false, false, R::Ignore},
         {0, false, false, false, R::Ignore}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        bool enterTaken = false;
        for (size_t i = 0; i < sequences[s].size(); ++i) {
            const TKeyStep& step = sequences[s][i];
            EXPECT_EQ(RouteKey(step.Vk, step.Down, step.Repeat, step.Alt, enterTaken), step.Route)
                << "sequence " << s << ", step " << i;
        }
    }
}

} // namespace
} // namespace mirt
