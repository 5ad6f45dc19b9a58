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
#include "world/WorldFiles.h"

namespace mirt {

namespace {

// Builds the starting world in two stages: InitWorld loads the pictures and the fog table, then
// PopulateWorld fills the actor and sprite pools. RestartWorld repeats only the second stage. The
// seeding, the distance table, the actors and the trees share one random generator, so changing a
// count or the order of these steps shifts every draw after it and gives another world.
constexpr int FlapperCount = 11;
constexpr int DrifterCount = 10;
constexpr int TreeCount = 71;
constexpr int TreeAttempts = 51; // a tree gives up on low ground after this many tries

std::string WorldFolder; // empty: the working directory

void CreateComputerActors(TActorKind kind, int count) {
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
        // Each try draws a new X and Y for the same sprite slot. A sampled height of 0.004 gives Z
        // 0.009 and another try; 0.006 gives 0.011 and ends the loop. The last try is kept
        // whatever its height, so the loop ends even on a flat, low map.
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
        // The error_code overload reports a failed lookup as false instead of throwing, and a
        // folder of that name counts as missing too.
        if (!std::filesystem::is_regular_file(PathOf(folder) / PathOf(relative), error))
            return relative;
    }
    return {};
}

void InitWorld() {
    LoadColorMap(WorldFilePath(ColorMapFile));
    LoadHeightMap(WorldFilePath(HeightMapFile));
    LoadSpriteImage(TreeImage, WorldFilePath(TreeFile));
    LoadSpriteImage(UnitImage1, WorldFilePath(Unit1File));
    LoadSpriteImage(UnitImage2, WorldFilePath(Unit2File));
    LoadSpriteImage(UnitImage3, WorldFilePath(Unit1File));
    LoadSpriteImage(UnitImage4, WorldFilePath(Unit2File));
    LoadSky(WorldFilePath(SkyFile));
    BuildFogTable(119, 113, 117);
    PopulateWorld();
}

void PopulateWorld() {
    RandomState = 12;
    for (int i = 0; i < 32; ++i)
        UniformRandom();
    BuildDistanceTable(UniformRandom);

    PlayerIndex = FindFreeActor();
    // The player gets -1 where the computer actors pass a sprite slot.
    Actors[PlayerIndex].Init(ActorKindPlayer, -1);
    CreateComputerActors(ActorKindFlapper, FlapperCount);
    CreateComputerActors(ActorKindDrifter, DrifterCount);
    PlantTrees();
}

void RestartWorld() {
    // The reset comes first because PopulateWorld only takes free slots and empties none itself.
    ResetGameState();
    PopulateWorld();
}

} // namespace mirt
