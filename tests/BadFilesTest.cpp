// Damaged picture files: every loader either takes the file or refuses it with one line that
// names it, and never reads or writes outside a buffer (the sanitizer build checks that).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpFixtures.h"
#include "files/Errors.h"
#include "world/Assets.h"
#include "world/World.h"

namespace mirt {
namespace {

using namespace mirt::testing;

struct TLoaderCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::function<void(const std::string&)> Load;
};

// Header bytes set to values a hostile or broken writer might leave there, and cuts anywhere.
std::vector<uint8_t> Damage(std::vector<uint8_t> bytes, uint32_t& seed) {
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const uint32_t kind = next() % 3;
    if (kind != 1) {
        const size_t at = next() % 70; // the two headers and the start of the colour table
        const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x20, 0x08, 0x18};
        bytes[at] = values[next() % 8];
        if (next() % 2)
            bytes[at + 1] = values[next() % 8];
    }
    if (kind != 0)
        bytes.resize(next() % bytes.size());
    return bytes;
}

TEST(BadFiles, DamagedPicturesAreTakenOrRefusedByName) {
    const std::vector<TLoaderCase> cases = {
        {"ColorMap.bmp",
         EncodeBmp(Indexed(256, 256, 128, [](int c, int r) { return (c + r) & 127; })),
         [](const std::string& path) { LoadColorMap(path); }},
        {"ZMap.bmp", EncodeBmp(Indexed(256, 256, 256, [](int c, int r) { return c ^ r; })),
         [](const std::string& path) { LoadHeightMap(path); }},
        {"Tree.bmp",
         EncodeBmp(TrueColor(128, 128,
                             [](int c, int r) {
                                 return TRgb{uint8_t(c), uint8_t(r), 9};
                             })),
         [](const std::string& path) { LoadSpriteImage(TreeImage, path); }},
        {"Sky.bmp",
         EncodeBmp(TrueColor(640, 191,
                             [](int c, int r) {
                                 return TRgb{uint8_t(r), uint8_t(c), 1};
                             })),
         [](const std::string& path) { LoadSky(path); }},
    };
    TScratchFolder folder;
    uint32_t seed = 7;
    for (const TLoaderCase& loader : cases) {
        for (int trial = 0; trial < 40; ++trial) {
            ResetWorld();
            WriteFile(folder.Host(loader.Name), Damage(loader.Bytes, seed));
            std::filesystem::remove(folder.Host("ColorMap.bmpnc"));
            try {
                loader.Load(folder.Stored(loader.Name));
            } catch (const EPlatformError& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(loader.Name), std::string::npos) << message;
                EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            }
        }
    }
}

} // namespace
} // namespace mirt
