// Screenshot files: free names, reserved before writing, so two saves never meet.
#include "app/ScreenshotKey.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/Errors.h"
#include "files/PngFile.h"
#include "files/Utf8Path.h"
#include "render/ShapedFrame.h"
#include "world/World.h"

namespace mirt {

namespace {

// More saves in one second than anyone can press the key.
constexpr int MaxNamesPerSecond = 1000;

} // namespace

std::string ScreenshotName(const std::tm& when, int n) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    char name[64];
    if (n > 1)
        std::snprintf(name, sizeof name, "mirt-%s-%d.png", stamp, n);
    else
        std::snprintf(name, sizeof name, "mirt-%s.png", stamp);
    return name;
}

std::string SaveScreenshot(const std::string& folder, std::time_t now) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    for (int n = 1; n <= MaxNamesPerSecond; ++n) {
        const std::string path = prefix + ScreenshotName(local, n);
        // Creating the file exclusively claims the name even against another program.
        std::FILE* reserved = OpenFile(path, "wbx");
        if (!reserved) {
            if (errno == EEXIST)
                continue;
            throw EPlatformError((folder.empty() ? std::string(".") : folder) +
                                 ": cannot save a screenshot there: " + std::strerror(errno));
        }
        std::fclose(reserved);
        try {
            const TFrameShape& shape = DrawnFrameShape();
            WriteRgb565Png(path, DrawnPixels(), shape.Width(), shape.Height());
        } catch (...) {
            RemoveFile(path);
            throw;
        }
        return path;
    }
    throw EPlatformError(folder + ": no free screenshot name left for this second");
}

} // namespace mirt
