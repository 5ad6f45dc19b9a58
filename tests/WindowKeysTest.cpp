// The window's own keys and where each press, repeat and release goes.
#include <vector>

#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "platform/WindowKeys.h"

namespace mirt {
namespace {

TEST(WindowKeysTest, OnlyF8ToF12AndAltEnterAreTheWindows) {
    using A = TWindowAction;
    EXPECT_EQ(WindowKeyOf(122, false), A::ToggleFullscreen); // F11
    EXPECT_EQ(WindowKeyOf(122, true), A::ToggleFullscreen);
    EXPECT_EQ(WindowKeyOf(13, true), A::ToggleFullscreen); // Alt+Enter
    EXPECT_EQ(WindowKeyOf(13, false), A::None);            // Enter alone: the game's
    EXPECT_EQ(WindowKeyOf(123, false), A::Screenshot);     // F12
    EXPECT_EQ(WindowKeyOf(121, true), A::ToggleSmooth);    // F10
    EXPECT_EQ(WindowKeyOf(120, false), A::StepDetail);     // F9
    EXPECT_EQ(WindowKeyOf(119, false), A::ToggleFill);     // F8
    for (uint16_t vk : {27, 37, 38, 39, 40, 49, 50, 51, 18, 118, 124})
        EXPECT_EQ(WindowKeyOf(vk, true), A::None) << vk;
}

// One key event and where it must go.
struct TKeyStep {
    uint16_t Vk;
    bool Down, Repeat, Alt;
    TWindowAction Route;
};

TEST(WindowKeysTest, EachPressGoesToTheWindowOnceOrToTheGame) {
    using R = TWindowAction;
    // Each sequence starts afresh, as a new window does.
    const std::vector<std::vector<TKeyStep>> sequences = {
        // Alt+Enter: fullscreen once; its repeat and its release, with Alt let go first,
        // go nowhere; the next Enter alone is the game's again, press and release.
        {{VkEnter, true, false, true, R::ToggleFullscreen},
         {VkEnter, true, true, true, R::None},
         {VkEnter, false, false, false, R::None},
         {VkEnter, true, false, false, R::KeyDown},
         {VkEnter, false, false, true, R::KeyUp}},
        // Enter alone restarts the game: the game's, repeats included.
        {{VkEnter, true, false, false, R::KeyDown},
         {VkEnter, true, true, false, R::KeyDown},
         {VkEnter, false, false, false, R::KeyUp}},
        // The window's function keys act once a press.
        {{VkF10, true, false, false, R::ToggleSmooth},
         {VkF10, true, true, false, R::None},
         {VkF10, false, false, false, R::None},
         {VkF12, true, false, false, R::Screenshot},
         {VkF12, true, true, false, R::None},
         {VkF12, false, false, false, R::None},
         {VkF11, true, false, false, R::ToggleFullscreen},
         {VkF11, false, false, false, R::None},
         {VkF9, true, false, true, R::StepDetail},
         {VkF9, false, false, true, R::None},
         {VkF8, true, false, false, R::ToggleFill},
         {VkF8, false, false, false, R::None}},
        // The game's keys, with or without Alt, and their repeats; a key without a code.
        {{VkUp, true, false, true, R::KeyDown},
         {VkUp, true, true, false, R::KeyDown},
         {VkUp, false, false, false, R::KeyUp},
         {VkEscape, true, false, false, R::KeyDown},
         {0, true, false, false, R::None},
         {0, false, false, false, R::None}},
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
