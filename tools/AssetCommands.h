// The import and export commands of mirt-assets, beside the generator's own options.
#pragma once

#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "assetgen/AssetGen.h"
#include "assetgen/Import.h"

namespace mirt {

struct TAssetCommands {
    CLI::App* Import = nullptr;
    CLI::App* Export = nullptr;
    CLI::App* Icon = nullptr;
    int IconSize = 48;
    TImportOptions Options;
    std::string HeightRange; // LO:HI
};

// Adds the subcommands; they share --seed, --out, --force and --from with the main command.
void AddAssetCommands(CLI::App& app, TAssetCommands& commands);

// Runs the chosen subcommand; returns the exit status, or -1 when none was chosen.
int RunAssetCommand(TAssetCommands& commands, uint64_t seed, TWorldStyle style,
                    const std::filesystem::path& out, bool force,
                    const std::filesystem::path& from);

} // namespace mirt
