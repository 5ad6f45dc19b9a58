// A window host without a window: the form's requests are recorded, nothing is shown.
#pragma once

#include <string>

#include "app/Form1.h"

namespace mirt {

class THeadlessHost final : public TFormHost {
public:
    bool CloseRequested = false;
    int Left = 55, Top = 35, Width = 639, Height = 454;
    int FramesDrawn = 0;
    std::string LastError;

    void CloseWindow() override { CloseRequested = true; }
    void PlaceWindow(int left, int top, int width, int height) override {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }
    void CaptionChanged(const char*) override {}
    void DrawFrame(const TBitmap&) override { ++FramesDrawn; }
    bool LoadCursorFile(const char*) override { return false; }
    void ShowError(const char* message) override { LastError = message; }
};

} // namespace mirt
