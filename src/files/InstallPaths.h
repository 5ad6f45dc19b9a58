// Where an installed MIRT finds its data and where it keeps a user's files: the program's own
// folder, the XDG base directories and the user's pictures folder. No SDL.
#pragma once

#include <filesystem>
#include <string>

namespace mirt {

// How the running program was installed. The data folder is found from the program's own
// file (/proc/self/exe, links resolved), never from a path fixed at build time, so an
// installation works under any prefix and can be moved.
struct TInstallation {
    // The program's file lies in a folder named "bin" or "games", as an installation puts
    // it; a build tree does not, and then there is no data folder.
    bool Installed = false;
    // PREFIX/share/mirt beside PREFIX/bin, PREFIX/share/games/mirt beside PREFIX/games; it
    // may be missing.
    std::filesystem::path DataFolder;
};

// Asks the system once per call; in the web build nothing is installed.
TInstallation FindInstallation();

// The installation's worlds (DataFolder/worlds), and the one a plain start runs.
std::filesystem::path InstalledWorldsFolder(const TInstallation& installation);
constexpr const char* DefaultWorldName = "summer";

// $HOME, else the password database's home folder; empty when neither says.
std::filesystem::path HomeFolder();

// The XDG base directories: the variable when it holds an absolute path (the XDG rules say to
// ignore a relative one), else ~/.local/share and ~/.cache.
std::filesystem::path UserDataHome();
std::filesystem::path UserCacheHome();
// The same for XDG_STATE_HOME (~/.local/state), but from $HOME alone: empty when that is unset
// or empty, so that state is not written into a folder the user never named.
std::filesystem::path UserStateHome();

// The worlds a user made or imported: UserDataHome()/mirt/worlds.
std::filesystem::path UserWorldsFolder();

// XDG_PICTURES_DIR: from the environment, else from user-dirs.dirs in the XDG configuration
// folder, else ~/Pictures; the first of them that is a folder. The home folder when none is.
// A user-dirs.dirs that is not a small regular file (a FIFO, a device, a folder) is passed over
// with one warning on stderr.
std::filesystem::path PicturesFolder();

// The value of KEY in the text of a user-dirs.dirs file: a line KEY="$HOME/sub" or
// KEY="/absolute", with $HOME replaced by home. Empty when the key is absent or its value is
// of another form (the file's own format allows no other).
std::string UserDirsEntry(const std::string& text, const std::string& key, const std::string& home);

// True when this process may create files in folder.
bool IsWritableFolder(const std::filesystem::path& folder);

} // namespace mirt
