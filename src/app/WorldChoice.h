// Which world a run plays: the --world folder or name, the world in the current folder, or
// the installed default world; and where that world's blend cache goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/InstallPaths.h"

namespace mirt {

struct TNamedWorld {
    std::string Name;
    std::filesystem::path Folder;
    bool Hidden = false; // a user world of the same name comes first
};

// The worlds a bare name finds, in the order they are looked up: the user's worlds
// (UserWorldsFolder), then the installed ones; by name within each. A world is a folder that
// holds the six pictures.
std::vector<TNamedWorld> NamedWorlds(const TInstallation& installation);

// A bare world name: not empty, no slash, not "." or "..". Anything else names a folder.
bool IsBareWorldName(const std::string& text);

// The folder to run: "" for the current folder (as a plain start always did), else the
// folder to hand to the setup. A --world value that is an existing folder is that folder;
// else a bare name is looked up among NamedWorlds; else it is returned for the setup's own
// check. Without --world: the current folder when it holds Summer/ColorMap.bmp, or in a build
// tree; else the installed default world. One line on stderr and false for an unknown name
// or an installation that lacks its default world.
bool ChooseWorldFolder(const std::string& given, const TInstallation& installation,
                       std::string& folder);

// What keeps `folder` from being run, in the words that follow "FOLDER: " in a message:
// NoSuchFolder, "is a file, not a folder", or the system's own reason ("Permission denied",
// "Too many levels of symbolic links"); empty when it is a folder.
std::string FolderFault(const std::string& folder);
inline constexpr const char* NoSuchFolder = "no such folder";

// The folder for the blend cache of the world in folder ("" for the current one): empty
// (beside the colour map) where the world's Summer/ can be written and is not part of the
// installation, else UserCacheHome()/mirt, so that an installed world is never written to.
std::string BlendCacheFolderFor(const std::string& folder, const TInstallation& installation);

// Prints NAME and folder for each of NamedWorlds, one a line; returns the exit status.
int ListWorlds(const TInstallation& installation);

} // namespace mirt
