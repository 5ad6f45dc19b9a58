// Event handlers of the main window: activation, keys, the hidden buttons.
#include "app/Form1.h"

#include <cstdio>
#include <cstring>

#include "world/World.h"

namespace mirt {

namespace {

constexpr uint16_t VkEscape = 27;

} // namespace

TForm1::TForm1(TFormHost& host) : Host(host) {}

void TForm1::SetCaption(const char* text) {
    std::snprintf(Caption, sizeof Caption, "%s", text);
    Host.CaptionChanged(Caption);
}

void TForm1::FormCreate() {}

void TForm1::FormActivate() {
    HasActiveControl = false;
    Timer1.Enabled = !SetupFailed;
    Top = 0;
    Left = 0;
    Width = 640;
    Height = 480;
    Host.PlaceWindow(Left, Top, Width, Height);
    std::memset(KeyState, 0, sizeof KeyState);
}

void TForm1::FormDeactivate() { Timer1.Enabled = false; }

void TForm1::FormKeyDown(uint16_t& key) {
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

void TForm1::FormMouseDown(int, int) {}

void TForm1::Timer1Timer() {}

void TForm1::Button2Click() { RenderFrame(); }

void TForm1::Button3Click() { HasActiveControl = false; }

void TForm1::RenderFrame() {}

} // namespace mirt
