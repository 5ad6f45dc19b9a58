// Finding the world to run, by folder or by name, and the place of its blend cache.
#include "app/WorldChoice.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "files/Bitmap.h"
#include "files/ShownText.h"
#include "files/Utf8Path.h"
#include "game/WorldSetup.h"
#include "world/WorldFiles.h"

namespace mirt {

namespace fs = std::filesystem;

namespace {

// Finds worlds in two places, the user's folder and the installed one, and settles which folder a
// run uses. WorldsIn scans one root, NamedWorlds joins both scans with the user's worlds first,
// and ChooseWorldFolder and ListWorlds work from that joined list. FolderFault explains a path
// that can't be used as a folder, and BlendCacheFolderFor picks the cache's place from the chosen
// folder. File system errors are taken as error codes: a root that can't be read simply yields no
// worlds.
std::vector<TNamedWorld> WorldsIn(const fs::path& root) {
    std::vector<TNamedWorld> worlds;
    std::error_code error;
    fs::directory_iterator entries(root, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path folder = entries->path();
        if (IsBareWorldName(folder.filename().string()) &&
            FirstMissingWorldFile(folder.string()).empty())
            worlds.push_back({folder.filename().string(), folder});
    }
    // Directory order is unspecified, so sorting keeps listings and error messages stable.
    std::sort(worlds.begin(), worlds.end(),
              [](const TNamedWorld& a, const TNamedWorld& b) { return a.Name < b.Name; });
    return worlds;
}

// Whether path lies in folder, both taken with links and ".." resolved.
bool IsInside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path inner = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path outer = fs::weakly_canonical(folder, error);
    if (error || outer.empty())
        return false;
    // Compares whole path components, not characters: /a/worlds2 is not inside /a/worlds, while
    // /a/worlds/x is, and so is the folder itself.
    const auto [end, unused] =
        std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

// The names a --world error offers: the first few, since a user may have thousands.
std::string KnownNames(const std::vector<TNamedWorld>& worlds) {
    constexpr size_t MostNamed = 20;
    std::string names;
    size_t named = 0, more = 0;
    for (const TNamedWorld& world : worlds) {
        // A hidden world shares its name with a user world already in the list, so naming it would
        // only repeat that name.
        if (world.Hidden)
            continue;
        if (named == MostNamed) {
            ++more;
            continue;
        }
        names += (names.empty() ? "" : ", ") + ShownName(world.Name);
        ++named;
    }
    if (more > 0)
        names += " and " + std::to_string(more) + " more";
    return names.empty() ? "none" : names;
}

} // namespace

bool IsBareWorldName(const std::string& text) {
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos;
}

std::vector<TNamedWorld> NamedWorlds(const TInstallation& installation) {
    std::vector<TNamedWorld> worlds = WorldsIn(UserWorldsFolder());
    // Counted before the installed worlds are appended, so the search for a hiding name below
    // covers the user's worlds alone.
    const size_t users = worlds.size();
    if (installation.Installed)
        for (TNamedWorld world : WorldsIn(InstalledWorldsFolder(installation))) {
            world.Hidden = std::any_of(worlds.begin(), worlds.begin() + users,
                                       [&](const TNamedWorld& u) { return u.Name == world.Name; });
            worlds.push_back(world);
        }
    return worlds;
}

// Tries a real folder first, then a world's name. A given path containing a slash is accepted
// without checking that it exists. When the result is false a message has been printed, and folder
// may already hold the given text.
bool ChooseWorldFolder(const std::string& given, const TInstallation& installation,
                       std::string& folder) {
    std::error_code error;
    if (!given.empty()) {
        folder = given;
        if (fs::is_directory(PathOf(given), error) || !IsBareWorldName(given))
            return true;
        const std::vector<TNamedWorld> worlds = NamedWorlds(installation);
        // The first match wins, and user worlds come first, so a user world is chosen over an
        // installed one of the same name.
        for (const TNamedWorld& world : worlds)
            if (world.Name == given) {
                folder = world.Folder.string();
                return true;
            }
        // Something of that name is here but cannot be run: say what, not that nothing is.
        if (const std::string fault = FolderFault(given); fault != NoSuchFolder) {
            std::fprintf(stderr, "mirt: --world %s: %s\n", ShownName(given).c_str(), fault.c_str());
            return false;
        }
        std::fprintf(stderr,
                     "mirt: --world %s: no such folder here, nor a world of that name "
                     "(known: %s; see mirt --list-worlds)\n",
                     ShownName(given).c_str(), KnownNames(worlds).c_str());
        return false;
    }
    // An empty folder with a true result means no world folder was picked: either ColorMapFile was
    // found at its host path or there is no installation to fall back on.
    folder.clear();
    if (fs::is_regular_file(HostPath(ColorMapFile), error) || !installation.Installed)
        return true;
    const fs::path world = InstalledWorldsFolder(installation) / DefaultWorldName;
    const std::string missing = FirstMissingWorldFile(world.string());
    if (!missing.empty()) {
        std::fprintf(stderr,
                     "mirt: %s: the installed default world is missing or unreadable (%s); "
                     "reinstall MIRT or "
                     "give --world DIR\n",
                     world.string().c_str(), missing.c_str());
        return false;
    }
    folder = world.string();
    return true;
}

// Returns an empty string for a directory, otherwise a phrase fit to follow the path in a message.
// ChooseWorldFolder compares it with NoSuchFolder to tell an absent path from an unusable one.
std::string FolderFault(const std::string& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(PathOf(folder), error);
    if (fs::is_directory(status))
        return {};
    if (fs::exists(status))
        return fs::is_regular_file(status) ? "is a file, not a folder" : "is not a folder";
    // A missing path may also set error, so that code is let through to NoSuchFolder; others, such
    // as denied permission, give the system's own text.
    if (error && error != std::errc::no_such_file_or_directory)
        return error.message();
    return NoSuchFolder;
}

// Gives an empty string when the world's Summer folder is writable and outside the installed
// worlds, else the user's cache folder. An installed world gets the user's cache even where its
// folder could be written.
std::string BlendCacheFolderFor(const std::string& folder, const TInstallation& installation) {
    const fs::path summer = PathOf(folder.empty() ? "." : folder) / "Summer";
    const bool installed =
        installation.Installed && IsInside(summer, InstalledWorldsFolder(installation));
    if (IsWritableFolder(summer) && !installed)
        return {};
    return (UserCacheHome() / "mirt").string();
}

// Hidden worlds are listed too; the user world that hides one is always higher up, since
// NamedWorlds puts those first.
int ListWorlds(const TInstallation& installation) {
    for (const TNamedWorld& world : NamedWorlds(installation))
        std::printf("%-12s %s%s\n", ShownName(world.Name).c_str(),
                    ShownName(world.Folder.string()).c_str(),
                    world.Hidden ? "  (hidden by the user world above)" : "");
    return 0;
}

} // namespace mirt
