// The main window's key, activation and timer rules, driven through its event handlers.
#include <gtest/gtest.h>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/VirtualKeys.h"
#include "world/World.h"

#include <SDL.h>

namespace mirt {
namespace {

// Calls the form's handlers directly, with no real window, event loop or clock. Each test gets a
// new headless host and a form built on it. Key handlers write to the global KeyState, which the
// tests read back, while the host records the close request and the window's place. Activation and
// deactivation show in Timer1.Enabled.
class FormTest : public testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    THeadlessHost Host;
    TForm1 Form{Host};
};

TEST_F(FormTest, StartsHiddenWithItsDesignTimeValues) {
    EXPECT_STREQ(Form.Caption, "MIRT");
    EXPECT_FALSE(Form.Timer1.Enabled);
    EXPECT_EQ(Form.Timer1.Interval, 50u);
    EXPECT_STREQ(Form.Button2.Caption, "Render");
    EXPECT_FALSE(Form.Button1.Visible || Form.Button2.Visible || Form.Button3.Visible);
}

TEST_F(FormTest, EscClosesAndStillSetsItsEntry) {
    uint16_t key = VkEscape;
    Form.FormKeyDown(key);
    EXPECT_TRUE(Host.CloseRequested);
    EXPECT_EQ(KeyState[VkEscape], 1);
    EXPECT_EQ(key, VkEscape);
}

TEST_F(FormTest, KeyCodesFrom255OnChangeNothing) {
    for (uint16_t code : {uint16_t{255}, uint16_t{256}, uint16_t{65535}}) {
        uint16_t key = code;
        Form.FormKeyDown(key);
        Form.FormKeyUp(key);
    }
    // Entry 255 can be indexed, so a stored press would show as 1 once it is known to start at 0.
    KeyState[255] = 0;
    uint16_t key = 255;
    Form.FormKeyDown(key);
    EXPECT_EQ(KeyState[255], 0);
    uint16_t up = VkUp;
    Form.FormKeyDown(up);
    Form.FormKeyDown(up); // auto-repeat
    // The entry is a flag and not a count: two presses leave 1, and a single release clears it.
    EXPECT_EQ(KeyState[VkUp], 1);
    Form.FormKeyUp(up);
    EXPECT_EQ(KeyState[VkUp], 0);
}

TEST_F(FormTest, ActivationClearsKeysAndReplacesTheWindow) {
    uint16_t left = VkLeft;
    Form.FormKeyDown(left);
    Form.FormActivate();
    EXPECT_EQ(KeyState[VkLeft], 0);
    EXPECT_TRUE(Form.Timer1.Enabled);
    EXPECT_EQ(Host.Left, 0);
    EXPECT_EQ(Host.Top, 0);
    EXPECT_EQ(Host.Width, 640);
    EXPECT_EQ(Host.Height, 480);

    // A key held while the focus is elsewhere stays set until the next activation.
    Form.FormDeactivate();
    EXPECT_FALSE(Form.Timer1.Enabled);
    Form.FormKeyDown(left);
    Form.FormDeactivate();
    EXPECT_EQ(KeyState[VkLeft], 1);
    // Without this move, the checks below would pass on the values left by the first activation.
    Host.PlaceWindow(100, 200, 300, 400); // the user moved it meanwhile
    Form.FormActivate();
    EXPECT_EQ(KeyState[VkLeft], 0);
    EXPECT_EQ(Host.Left, 0);
    EXPECT_EQ(Host.Width, 640);
}

TEST_F(FormTest, FailedSetupNeverStartsTheTimer) {
    Form.SetupFailed = true;
    Form.FormActivate();
    EXPECT_FALSE(Form.Timer1.Enabled);
}

// In Windows' numbers, not KeyCodes.h's names: records and input scripts hold these numbers.
TEST(VirtualKeys, TranslatesTheKeysTheGameReadsAndMore) {
    // The codes cannot just be narrowed: SDLK_a is 97 and must become 65, and SDL's arrow codes do
    // not fit in 16 bits.
    struct {
        SDL_Keycode Sdl;
        uint16_t Vk;
    } const cases[] = {
        {SDLK_ESCAPE, 27}, {SDLK_LEFT, 37}, {SDLK_UP, 38},    {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},   {SDLK_1, 49},    {SDLK_3, 51},     {SDLK_0, 48},
        {SDLK_a, 65},      {SDLK_z, 90},    {SDLK_SPACE, 32}, {SDLK_RETURN, 13},
        {SDLK_F1, 112},    {SDLK_F12, 123}, {SDLK_KP_5, 101}, {SDLK_LSHIFT, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.Sdl), c.Vk) << SDL_GetKeyName(c.Sdl);
    // A key with no translation gives 0.
    EXPECT_EQ(VirtualKeyFromSdl(SDLK_APPLICATION), 0);
}

} // namespace
} // namespace mirt
