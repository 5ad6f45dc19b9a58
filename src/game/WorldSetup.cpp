// InitWorld: every start builds the same world from the same files and the seed 12.
#include "game/WorldSetup.h"

#include <filesystem>

#include "files/Bitmap.h"
#include "files/Utf8Path.h"
#include "render/DistanceTable.h"
#include "terrain/Samplers.h"
#include "world/Assets.h"
#include "world/FogTable.h"
#include "world/World.h"

namespace mirt {

namespace {

constexpr int ComputerActorsOfKind2 = 11;
constexpr int ComputerActorsOfKind3 = 10;
constexpr int TreeCount = 71;
constexpr int TreeAttempts = 51; // a tree gives up on low ground after this many tries

const char* const WorldPictures[] = {"Summer\\ColorMap.bmp", "Summer\\ZMap.bmp", "Summer\\Tree.bmp",
                                     "Summer\\U1.bmp",       "Summer\\U2.bmp",   "Summer\\Sky.bmp"};

std::string WorldFolder; // empty: the working directory

void CreateComputerActors(uint8_t kind, int count) {
    for (int j = 0; j < count; ++j) {
        const int32_t a = FindFreeActor();
        const int32_t s = FindFreeSprite();
        Sprites[s].Init(nullptr, static_cast<float>(j / 700.0 + 0.003));
        Actors[a].Init(kind, s);
        Actors[a].X = 0.9f;
        Actors[a].Y = static_cast<float>(UniformRandom() * 0.8 + 0.1);
    }
}

void PlantTrees() {
    for (int tree = 0; tree < TreeCount; ++tree) {
        const int32_t s = FindFreeSprite();
        TSprite& sprite = Sprites[s];
        for (int attempts = 1;; ++attempts) {
            sprite.Init(&TreeImage, 0.01f);
            sprite.X = static_cast<float>(UniformRandom());
            sprite.Y = static_cast<float>(UniformRandom());
            sprite.Z =
                static_cast<float>(static_cast<double>(SampleHeight(sprite.X, sprite.Y)) + 0.005);
            // Trees stand on ground above the lowest hollows where they can.
            if (sprite.Z > 0.01 || attempts >= TreeAttempts)
                break;
        }
    }
}

} // namespace

void SetWorldFolder(const std::string& folder) {
    WorldFolder = folder;
}

std::string WorldFilePath(const std::string& name) {
    if (WorldFolder.empty())
        return name;
    return (PathOf(WorldFolder) / PathOf(HostPath(name))).string();
}

std::string FirstMissingWorldFile(const std::string& folder) {
    for (const char* name : WorldPictures) {
        std::error_code error;
        const std::string relative = HostPath(name);
        if (!std::filesystem::is_regular_file(PathOf(folder) / PathOf(relative), error))
            return relative;
    }
    return {};
}

void InitWorld() {
    LoadColorMap(WorldFilePath("Summer\\ColorMap.bmp"));
    LoadHeightMap(WorldFilePath("Summer\\ZMap.bmp"));
    LoadSpriteImage(TreeImage, WorldFilePath("Summer\\Tree.bmp"));
    LoadSpriteImage(UnitImage1, WorldFilePath("Summer\\U1.bmp"));
    LoadSpriteImage(UnitImage2, WorldFilePath("Summer\\U2.bmp"));
    LoadSpriteImage(UnitImage3, WorldFilePath("Summer\\U1.bmp"));
    LoadSpriteImage(UnitImage4, WorldFilePath("Summer\\U2.bmp"));
    LoadSky(WorldFilePath("Summer\\Sky.bmp"));
    BuildFogTable(119, 113, 117);
    FrameBitmap = TBitmap::Create(FrameWidth, FrameHeight, TPixelFormat::pf16bit);
    PopulateWorld();
}

void PopulateWorld() {
    RandomState = 12;
    for (int i = 0; i < 32; ++i)
        UniformRandom();
    BuildDistanceTable(UniformRandom);

    PlayerIndex = FindFreeActor();
    Actors[PlayerIndex].Init(1, -1);
    CreateComputerActors(2, ComputerActorsOfKind2);
    CreateComputerActors(3, ComputerActorsOfKind3);
    PlantTrees();
}

void RestartWorld() {
    ResetGameState();
    PopulateWorld();
}

} // namespace mirt
