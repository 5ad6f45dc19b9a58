// Event handlers of the main window: setup, activation, keys, the frame tick and picking.
#include "app/Form1.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <numbers>

#include "actors/Motion.h"
#include "game/WorldSetup.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "render/Frame.h"
#include "render/ShapedFrame.h"
#include "render/TerrainWorkers.h"
#include "world/World.h"
#include "world/WorldFiles.h"

namespace mirt {

namespace {

// Turns window events into changes of the shared world state and puts the resulting picture on the
// host. FormCreate has to succeed before the timer may run, and FormActivate starts it. The key
// handlers record held keys in KeyState, which StepWorld reads on the next tick, while Escape and
// clicks act at once. A timer tick steps the world, renders it, hands the pixels to the host
// through PresentFrame and then advances FrameCount. The constant sets how many simulation steps
// an active actor takes in one tick.
constexpr int StepsPerTick = 3;

} // namespace

TForm1::TForm1(TFormHost& host) : Host(host) {}

void TForm1::FormCreate() {
    try {
        InitWorld();
        FramePicturesChanged();
        // Made inside the try, so a failure here also sets SetupFailed. Until this line succeeds
        // the bitmap has width 0, which PresentFrame takes as nothing to show.
        FrameBitmap = TBitmap::Create(FrameWidth, FrameHeight, TPixelFormat::pf16bit);
    } catch (const std::exception& error) {
        // The window still opens, but the timer never runs on a half-built world.
        SetupFailed = true;
        Host.ShowError(error.what());
        return;
    }
    Host.LoadCursorFile(WorldFilePath(CursorFile).c_str());
}

void TForm1::FormActivate() {
    HasActiveControl = false;
    Timer1.Enabled = !SetupFailed;
    Top = 0;
    Left = 0;
    Width = 640;
    Height = 480;
    Host.PlaceWindow(Left, Top, Width, Height);
    // A key released while another window had the focus sends no key-up here, so without the
    // clearing it would count as held.
    std::memset(KeyState, 0, sizeof KeyState);
}

void TForm1::FormDeactivate() {
    Timer1.Enabled = false;
}

void TForm1::FormKeyDown(uint16_t& key) {
    // Escape closes the window on every key-down, repeats included, and is still stored in
    // KeyState below like other keys.
    if (key == VkEscape) {
        Closed = true;
        Host.CloseWindow();
    }
    if (key < 255)
        KeyState[key] = 1;
}

void TForm1::FormKeyUp(uint16_t& key) {
    if (key < 255)
        KeyState[key] = 0;
}

void TForm1::FormMouseDown(int x, int y) {
    // The client area is larger than the frame; outside it there is no depth to pick by.
    if (x < 0 || y < 0 || x >= FrameWidth || y >= FrameHeight)
        return;
    MakeExactFrame(); // where a frame of another shape was drawn, the one picking reads
    // Read only after MakeExactFrame, and indexed row first; the bounds check above keeps both
    // indices inside the frame.
    const uint8_t code = DepthBuffer[y][x];
    for (TActor& actor : Actors) {
        if (!actor.Active || actor.SpriteIndex < 0)
            continue;
        const TSprite& s = Sprites[actor.SpriteIndex];
        // Half the sprite's size, rounded down. The comparisons are strict: size 21 gives h = 10,
        // so with ScreenX 100 the columns 91 to 109 count as hits.
        const int h = s.ScreenSize / 2;
        // The sprite's depth must equal the one stored at the pixel, so a sprite covered there by
        // something of another depth is not hit. The loop goes on after a hit, so one click can
        // destroy several actors.
        if (s.ScreenX - h < x && s.ScreenY - h < y && s.ScreenX + h > x && s.ScreenY + h > y &&
            s.Depth == code)
            DestroyActor(actor);
    }
}

void TForm1::Timer1Timer() {
    WakeTerrainWorkers(); // they wake while the world steps
    StepWorld();
    RenderFrame();
    ++FrameCount;
}

void TForm1::TickWithoutFrame() {
    StepWorld();
    ProjectSprites();
    ++FrameCount;
}

void TForm1::StepWorld() {
    // The checks run in order and the last held digit wins: with 1 and 3 down the angle ends at
    // pi/6, 30 degrees. It stays set after the key is released.
    if (KeyState[VkDigit1])
        FieldOfView = static_cast<float>(std::numbers::pi / 2.2);
    if (KeyState[VkDigit2])
        FieldOfView = static_cast<float>(std::numbers::pi / 3);
    if (KeyState[VkDigit3])
        FieldOfView = static_cast<float>(std::numbers::pi / 6);

    TActor& player = Actors[PlayerIndex];
    // Held keys are applied again before each of the player's steps, so Up accelerates three times
    // in a tick.
    for (int round = 0; round < StepsPerTick; ++round) {
        if (KeyState[VkUp])
            player.Accelerate();
        if (KeyState[VkDown])
            player.Brake();
        if (KeyState[VkLeft])
            player.SetTurn(0.015f);
        if (KeyState[VkRight])
            player.SetTurn(-0.015f);
        StepActor(player);
    }
    // Copied after the player's last step, so the camera shows where the player is now and not
    // where the tick began.
    CameraX = player.X;
    CameraY = player.Y;
    CameraZ = static_cast<float>(static_cast<double>(player.Z) + 0.004);
    CameraHeading = player.Heading;

    int count = 0;
    for (int i = 0; i < ActorSlots; ++i) {
        // The player has already taken its steps above; a second round here would move it at
        // double speed.
        if (!Actors[i].Active || i == PlayerIndex)
            continue;
        ++count;
        for (int step = 0; step < StepsPerTick; ++step)
            StepActor(Actors[i]);
    }
    std::snprintf(Button1.Caption, sizeof Button1.Caption, "%d", count);
}

void TForm1::Button2Click() {
    RenderFrame();
}

void TForm1::FormRestart() {
    if (SetupFailed)
        return; // nothing to set up anew on a half-built world
    RestartWorld();
    ClearDrawnFrame();
    std::snprintf(Button1.Caption, sizeof Button1.Caption, "Button1");
}

void TForm1::Button3Click() {
    HasActiveControl = false;
}

void TForm1::RenderFrame() {
    ComputeProjectionScale();
    const uint32_t start = GetTickCount();
    RenderDrawnFrame();
    // Unsigned subtraction stays right when the millisecond counter wraps: start 4294967290 and
    // end 5 give 11. PresentFrame runs later and is not part of the time shown.
    const uint32_t elapsed = GetTickCount() - start;
    std::snprintf(Caption, sizeof Caption, "%u ms per frame", elapsed);
    Host.CaptionChanged(Caption);
    PresentFrame();
}

void TForm1::PresentFrame() {
    if (FrameBitmap.Width() == 0)
        return; // no bitmap to show the frame in (a test that renders without the setup)
    const TFrameShape& shape = DrawnFrameShape();
    if (FrameBitmap.Width() != shape.Width() || FrameBitmap.Height() != shape.Height())
        FrameBitmap = TBitmap::Create(shape.Width(), shape.Height(), TPixelFormat::pf16bit);
    const uint16_t* pixels = DrawnPixels();
    const size_t row = static_cast<size_t>(shape.Width()) * sizeof(uint16_t);
    // Copied row by row, since the source rows are packed without gaps while the bitmap hands out
    // the address of each of its rows itself.
    for (int r = 0; r < shape.Height(); ++r)
        std::memcpy(FrameBitmap.ScanLine(r), pixels + static_cast<size_t>(r) * shape.Width(), row);
    Host.DrawFrame(FrameBitmap);
}

} // namespace mirt
