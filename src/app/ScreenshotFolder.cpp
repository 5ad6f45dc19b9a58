// The screenshot folder's default: the current folder, or the pictures folder.
#include "app/ScreenshotFolder.h"

#include "files/InstallPaths.h"

namespace mirt {

std::string DefaultScreenshotFolder(bool toPictures) {
    if (!toPictures && IsWritableFolder("."))
        return {};
    return PicturesFolder().string();
}

} // namespace mirt
