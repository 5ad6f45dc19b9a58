// The screenshot key: the frame on screen saved as a PNG under a new time-stamped name.
#pragma once

#include <ctime>
#include <string>

namespace mirt {

// "mirt-YYYYMMDD-HHMMSS.png" for the first file of that second, then "-2", "-3"... before
// ".png" for the n-th.
std::string ScreenshotName(const std::tm& when, int n);

// Writes the drawn frame (the frame on screen, at its detail and width) into folder under the first
// free name for the local time now; never replaces a file. Returns the path once the picture is
// written whole; raises EPlatformError naming the folder or the file when it cannot be written, and
// then leaves no file behind.
std::string SaveScreenshot(const std::string& folder, std::time_t now);

} // namespace mirt
