// Hostile picture files: folders, FIFOs and devices in a picture's place, and headers that
// claim sizes meant to exhaust memory or overflow arithmetic. Each is refused at once with one
// line naming the file.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpFixtures.h"
#include "NonRegularFiles.h"
#include "files/Errors.h"
#include "world/Assets.h"
#include "world/World.h"

namespace mirt {
namespace {

using namespace mirt::testing;
namespace fs = std::filesystem;

struct TLoader {
    const char* Name;
    std::function<void(const std::string&)> Load;
};

const TLoader Loaders[] = {
    {"ColorMap.bmp", [](const std::string& path) { LoadColorMap(path); }},
    {"ZMap.bmp", [](const std::string& path) { LoadHeightMap(path); }},
    {"Tree.bmp", [](const std::string& path) { LoadSpriteImage(TreeImage, path); }},
    {"Sky.bmp", [](const std::string& path) { LoadSky(path); }},
};

// What a loader says when it refuses the file; a failure if it takes it.
std::string Refusal(const TLoader& loader, const std::string& path) {
    try {
        loader.Load(path);
    } catch (const EPlatformError& error) {
        return error.what();
    }
    ADD_FAILURE() << loader.Name << " was accepted";
    return {};
}

TEST(HostileFiles, OnlyRegularFilesAreReadAsPictures) {
    TScratchFolder folder;
    for (const TLoader& loader : Loaders) {
        for (int kind = 0; kind < 3; ++kind) {
            ResetWorld();
            PutNonRegular(folder.Host(loader.Name), kind);
            const std::string message = Refusal(loader, folder.Stored(loader.Name));
            EXPECT_NE(message.find(loader.Name), std::string::npos) << message;
            EXPECT_NE(message.find(kind == 0 ? "folder" : "not a regular file"), std::string::npos)
                << message;
        }
    }
}

// A BITMAPFILEHEADER and the first fields of a BITMAPINFOHEADER, then `extra` bytes of pixels.
std::vector<uint8_t> Header(uint32_t width, uint32_t height, int bits, int compression,
                            size_t extra, size_t cut = 54) {
    std::vector<uint8_t> out{'B', 'M'};
    PutLittle(out, static_cast<uint32_t>(54 + extra), 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 54, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, width, 4);
    PutLittle(out, height, 4);
    PutLittle(out, 1, 2);
    PutLittle(out, static_cast<uint32_t>(bits), 2);
    PutLittle(out, static_cast<uint32_t>(compression), 4);
    out.resize(cut, 0);
    out.resize(cut + extra, 0);
    return out;
}

// RLE8 runs of 255 pixels of index 1: many pixels from few bytes, as a hostile file would.
std::vector<uint8_t> WithRleRuns(std::vector<uint8_t> bytes) {
    for (size_t i = 54; i + 1 < bytes.size(); i += 2) {
        bytes[i] = 255;
        bytes[i + 1] = 1;
    }
    return bytes;
}

TEST(HostileFiles, CraftedHeadersAreRefusedBeforeDecoding) {
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Says;
    };
    const Case cases[] = {
        // Sizes whose byte count overflows a signed 64-bit product: 34 bytes of header.
        {"2^31-1 squared at 32 bits", Header(2147483647, 2147483647, 32, 0, 0, 34), "too large"},
        {"2^31-1 squared at 1 bit", Header(2147483647, 2147483647, 1, 0, 0, 34), "too large"},
        // RLE8 runs claiming a 16384 x 16384 picture: 1 GiB at 32 bits, 256 MiB at 8.
        {"RLE8 at 32 bits", WithRleRuns(Header(16384, 16384, 32, 1, 1100000)), "RLE8"},
        {"RLE8 at 8 bits, 256 MiB", WithRleRuns(Header(16384, 16384, 8, 1, 1100000)), "too large"},
        {"RLE4 at 8 bits", Header(128, 128, 8, 2, 4096), "RLE4"},
        {"RLE8 at 4 bits", Header(128, 128, 4, 1, 4096), "RLE8"},
        {"uncompressed, 80 MiB", Header(5000, 4200, 32, 0, 0), "too large"},
    };
    TScratchFolder folder;
    for (const Case& c : cases) {
        for (const TLoader& loader : Loaders) {
            ResetWorld();
            WriteFile(folder.Host(loader.Name), c.Bytes);
            const std::string message = Refusal(loader, folder.Stored(loader.Name));
            EXPECT_NE(message.find(loader.Name), std::string::npos) << c.What << ": " << message;
            EXPECT_NE(message.find(c.Says), std::string::npos) << c.What << ": " << message;
        }
    }
}

// A sprite picture as wide as a large sky still loads: the cap is far above world pictures.
TEST(HostileFiles, LargeButSensiblePicturesStillLoad) {
    ResetWorld();
    TScratchFolder folder;
    const TPicture wide = TrueColor(2560, 764, [](int c, int r) {
        return TRgb{uint8_t(c), uint8_t(r), 7};
    });
    WriteFile(folder.Host("Sky.bmp"), EncodeBmp(wide));
    LoadSky(folder.Stored("Sky.bmp"));
    EXPECT_EQ(SkyImage[190][639], Pack565(639 & 255, 190, 7));
}

} // namespace
} // namespace mirt
