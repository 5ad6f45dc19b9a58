// The gamepad as keys: stick and d-pad as arrows with a dead zone, buttons as keys and a
// click, the right stick as pointer speed, and every key let go when the pad leaves.
#include <gtest/gtest.h>

#include <string>

#include "platform/PadMapping.h"

namespace mirt {
namespace {

// "+38" a key down, "-38" a key up, "click" a click, in order.
std::string Describe(const TPadActions& actions) {
    std::string text;
    for (int i = 0; i < actions.Count; ++i) {
        const TPadAction& a = actions.Items[i];
        if (!text.empty())
            text += " ";
        if (a.Kind == TPadAction::TKind::Click)
            text += "click";
        else {
            text += a.Kind == TPadAction::TKind::KeyDown ? '+' : '-';
            text += std::to_string(a.Key);
        }
    }
    return text;
}

TEST(PadMappingTest, LeftStickIsTheArrowKeysOutsideTheDeadZone) {
    TPadMapper pad;
    struct {
        TPadAxis Axis;
        int Value;
        const char* Actions;
    } const steps[] = {
        {TPadAxis::LeftX, -8191, ""},        // inside the dead zone
        {TPadAxis::LeftX, -8192, "+37"},     // Left
        {TPadAxis::LeftX, -32768, ""},       // still Left: no repeat
        {TPadAxis::LeftX, 32767, "-37 +39"}, // straight over to Right
        {TPadAxis::LeftY, -20000, "+38"},    // up is negative
        {TPadAxis::LeftY, 8192, "-38 +40"},
        {TPadAxis::LeftX, 0, "-39"},
        {TPadAxis::LeftY, 100, "-40"},
        {TPadAxis::RightX, 32767, ""}, // the right stick holds no key
    };
    for (const auto& s : steps)
        EXPECT_EQ(Describe(pad.Axis(s.Axis, s.Value)), s.Actions) << s.Value;
}

TEST(PadMappingTest, DpadAndStickHoldAKeyTogether) {
    TPadMapper pad;
    EXPECT_EQ(Describe(pad.Button(TPadButton::DpadUp, true)), "+38");
    EXPECT_EQ(Describe(pad.Axis(TPadAxis::LeftY, -32768)), "");
    EXPECT_EQ(Describe(pad.Button(TPadButton::DpadUp, false)), ""); // the stick still holds it
    EXPECT_EQ(Describe(pad.Axis(TPadAxis::LeftY, 0)), "-38");
    EXPECT_EQ(Describe(pad.Button(TPadButton::DpadLeft, true)), "+37");
    EXPECT_EQ(Describe(pad.Button(TPadButton::DpadRight, true)), "+39"); // both, like keys
    EXPECT_EQ(Describe(pad.Button(TPadButton::DpadDown, true)), "+40");
}

TEST(PadMappingTest, ButtonsAreDigitsEscAndAClick) {
    TPadMapper pad;
    struct {
        TPadButton Button;
        bool Down;
        const char* Actions;
    } const steps[] = {
        {TPadButton::West, true, "+49"},    {TPadButton::West, false, "-49"},
        {TPadButton::North, true, "+50"},   {TPadButton::North, false, "-50"},
        {TPadButton::East, true, "+51"},    {TPadButton::East, false, "-51"},
        {TPadButton::South, true, "click"}, {TPadButton::South, false, ""},
        {TPadButton::Back, true, "+27"},    {TPadButton::Back, false, "-27"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(Describe(pad.Button(s.Button, s.Down)), s.Actions);
}

TEST(PadMappingTest, RemovingThePadLetsGoOfEverything) {
    TPadMapper pad;
    pad.Axis(TPadAxis::LeftX, -32768);
    pad.Button(TPadButton::DpadUp, true);
    pad.Button(TPadButton::East, true);
    pad.Button(TPadButton::Back, true);
    pad.Axis(TPadAxis::RightX, 32767);
    EXPECT_EQ(Describe(pad.ReleaseAll()), "-37 -38 -51 -27");
    EXPECT_FALSE(pad.PointerMoving());
    EXPECT_EQ(Describe(pad.Axis(TPadAxis::LeftX, -32768)), "+37"); // and starts afresh
}

TEST(PadMappingTest, RightStickCrossesTheFrameInASecond) {
    TPadMapper pad;
    EXPECT_FALSE(pad.PointerMoving());
    pad.Axis(TPadAxis::RightX, 32767);
    pad.Axis(TPadAxis::RightY, -32768);
    EXPECT_DOUBLE_EQ(pad.PointerSpeedX() * 1000, 640);
    EXPECT_DOUBLE_EQ(pad.PointerSpeedY() * 1000, -640);
    pad.Axis(TPadAxis::RightX, 8191); // the dead zone
    EXPECT_EQ(pad.PointerSpeedX(), 0);
    pad.Axis(TPadAxis::RightX, 8192 + (32767 - 8192) / 2);
    EXPECT_NEAR(pad.PointerSpeedX() * 1000, 320, 0.1);
    pad.Axis(TPadAxis::RightY, 0);
    pad.Axis(TPadAxis::RightX, 0);
    EXPECT_FALSE(pad.PointerMoving());
}

} // namespace
} // namespace mirt
