// The window's settings as the command line gives them.
#include "app/WindowSettings.h"

#include <stdexcept>

#include "platform/WindowView.h"

namespace mirt {

// Turns option values into usable settings: a given frame rate wins over the display's, and a
// scale is either the word auto or one digit.
int SmoothFrameCap(int fps, bool vsync, int refreshRate) {
    if (fps > 0)
        return fps;
    if (vsync)
        return refreshRate > 0 ? 2 * refreshRate : 1000;
    return 60;
}

int ParseScale(const std::string& text) {
    if (text == "auto")
        return ScaleAuto;
    // Exactly one character is accepted, so "08" and "1.5" fail as "9" does.
    if (text.size() == 1 && text[0] >= '0' + MinWindowScale && text[0] <= '0' + MaxWindowScale)
        return text[0] - '0';
    throw std::invalid_argument("--scale: '" + text +
                                "' is not a whole number from 1 to 8 or auto");
}

} // namespace mirt
