// The main window TForm1: its definition, its components and its event handlers.
//
// The form holds only the window's logic. Whatever it asks of a real window (closing, moving,
// the caption, showing a frame) goes through a TFormHost, so the same form runs in an SDL
// window, headless, or in a test with a recording host.
#pragma once

#include <cstdint>

#include "app/Tick.h"
#include "files/Bitmap.h"
#include "platform/FormHost.h"

namespace mirt {

constexpr int CaptionCapacity = 64;

// A hidden push button; only its caption is ever written.
struct TButton {
    char Caption[CaptionCapacity];
    int Left, Top, Width, Height;
    int TabOrder;
    bool Visible;
};

struct TTimer {
    bool Enabled;
    uint32_t Interval; // milliseconds between ticks while enabled
};

class TForm1 {
public:
    explicit TForm1(TFormHost& host);

    // Window properties as defined at design time; activation moves and resizes the window.
    int Left = 55, Top = 35, Width = 639, Height = 454;
    char Caption[CaptionCapacity] = "MIRT";
    TButton Button1{"Button1", 284, 376, 75, 25, 0, false};
    TButton Button2{"Render", 204, 376, 75, 25, 1, false};
    TButton Button3{"ManualControl", 364, 376, 93, 25, 2, false};
    TTimer Timer1{false, TickMilliseconds};
    bool HasActiveControl = false;
    bool Closed = false;
    // Set when the world setup failed: the timer then stays off on a half-built world.
    bool SetupFailed = false;
    // The frame as presented, RGB565 at the drawn frame's size (ShapedFrame.h): made by
    // FormCreate once the setup has succeeded, sized anew when the shape changes, filled after
    // each frame. Empty before (a test that renders without the setup shows nothing).
    TBitmap FrameBitmap;

    void FormCreate();
    void FormActivate();
    void FormDeactivate();
    void FormKeyDown(uint16_t& key);
    void FormKeyUp(uint16_t& key);
    void FormMouseDown(int x, int y);
    void Timer1Timer();
    void Button2Click();
    void Button3Click();
    // A restart: the world set up anew as at program start, Button1 back to its design-time
    // caption; the held keys, the focus and the timer stay.
    void FormRestart();

    // The tick's simulation: field of view, the player's three steps, the camera, every other
    // actor's three steps and Button1's count. Timer1Timer then renders and counts the tick.
    void StepWorld();
    // Timer1Timer without drawing the frame: the simulation, the sprites' screen places (which
    // picking and the world state read) and the count. A frame drawn afterwards from the same
    // world is the frame Timer1Timer would have drawn.
    void TickWithoutFrame();
    // Renders one frame, times it into the caption and shows it.
    void RenderFrame();
    // Copies the drawn frame into FrameBitmap and shows it; nothing where FrameBitmap is empty.
    void PresentFrame();

private:
    TFormHost& Host;
};

} // namespace mirt
