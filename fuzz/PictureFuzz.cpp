// Fuzz target: one file handed to every world-picture loader (colour map, height map, sprite,
// sky). Each must take it or refuse it with EPlatformError; anything else is a finding.
#include <cstdint>
#include <vector>

#include "FuzzFiles.h"
#include "files/Errors.h"
#include "world/Assets.h"
#include "world/BlendTables.h"
#include "world/World.h"

namespace {

// Paths as the world setup writes them, with a backslash, in the scratch folder.
std::string Stored(const char* name) {
    return mirt::fuzz::ScratchFolder().string() + "\\" + name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A trusted blend cache beside the colour map, so an accepted colour map reads it instead
    // of spending a second on the nearest-colour search.
    const std::vector<uint8_t> cache(mirt::BlendCacheSize, 0);
    mirt::fuzz::WriteBytes(mirt::fuzz::ScratchFolder() / "ColorMap.bmpnc", cache.data(),
                           cache.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* const names[] = {"ColorMap.bmp", "ZMap.bmp", "Tree.bmp", "Sky.bmp"};
    for (const char* name : names)
        mirt::fuzz::WriteBytes(mirt::fuzz::ScratchFolder() / name, data, size);
    const auto attempt = [](auto load) {
        try {
            load();
        } catch (const mirt::EPlatformError&) {
        }
    };
    attempt([] { mirt::LoadColorMap(Stored("ColorMap.bmp")); });
    attempt([] { mirt::LoadHeightMap(Stored("ZMap.bmp")); });
    attempt([] { mirt::LoadSpriteImage(mirt::TreeImage, Stored("Tree.bmp")); });
    attempt([] { mirt::LoadSky(Stored("Sky.bmp")); });
    return 0;
}
