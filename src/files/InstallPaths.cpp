// The installation's data folder, the XDG folders and the pictures folder.
#include "files/InstallPaths.h"

#include "files/RegularFile.h"
#include "files/Utf8Path.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace mirt {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The variable as Windows keeps it, in UTF-16: its narrow copy is in the ANSI code page.
fs::path EnvironmentPath(const char* name) {
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wideName.c_str());
    return value ? fs::path(value) : fs::path();
}

// An environment variable that holds an absolute path; empty otherwise.
fs::path AbsoluteFromEnvironment(const char* name) {
    const fs::path value = EnvironmentPath(name);
    return value.is_absolute() ? value : fs::path();
}
#else
// An environment variable that holds an absolute path; empty otherwise.
fs::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return fs::path(value);
}
#endif

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// A user-dirs.dirs file is a dozen short lines; anything much larger is not one.
constexpr size_t MaxUserDirsBytes = 64 * 1024;

// The text of the user-dirs.dirs file at path: empty when nothing is there, and empty with one
// warning on stderr when something else is (a FIFO, a device, a folder, a large file), which is
// never waited on nor read to its end.
std::string ReadUserDirs(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return {};
    const std::u8string name = path.u8string();
    const std::string utf8(name.begin(), name.end());
    std::string fault;
    std::string text;
    if (std::FILE* file = OpenRegularFile(utf8, fault)) {
        text.resize(MaxUserDirsBytes + 1);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        if (std::ferror(file))
            fault = "cannot be read";
        else if (text.size() > MaxUserDirsBytes)
            fault = "is larger than 64 KiB";
        std::fclose(file);
    }
    if (fault.empty())
        return text;
    std::fprintf(stderr, "mirt: warning: %s: %s; it is ignored\n", utf8.c_str(), fault.c_str());
    return {};
}

} // namespace

TInstallation FindInstallation() {
    TInstallation installation;
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32) // Windows: the program's folder is its own
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return installation;
    // PREFIX/bin and PREFIX/share/mirt as cmake --install lays them out, or PREFIX/games and
    // PREFIX/share/games/mirt as Debian's policy puts a game.
    const fs::path folder = program.parent_path();
    const fs::path share = folder.parent_path() / "share";
    if (folder.filename() == "bin")
        installation = {true, share / "mirt"};
    else if (folder.filename() == "games")
        installation = {true, share / "games" / "mirt"};
#endif
    return installation;
}

fs::path InstalledWorldsFolder(const TInstallation& installation) {
    return installation.DataFolder / "worlds";
}

fs::path HomeFolder() {
#ifdef _WIN32
    return EnvironmentPath("USERPROFILE");
#else
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return fs::path(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return fs::path(entry->pw_dir);
    return {};
#endif
}

fs::path UserDataHome() {
    const fs::path set = AbsoluteFromEnvironment("XDG_DATA_HOME");
    return set.empty() ? HomeFolder() / ".local" / "share" : set;
}

fs::path UserCacheHome() {
    const fs::path set = AbsoluteFromEnvironment("XDG_CACHE_HOME");
    return set.empty() ? HomeFolder() / ".cache" : set;
}

fs::path UserStateHome() {
    if (const fs::path set = AbsoluteFromEnvironment("XDG_STATE_HOME"); !set.empty())
        return set;
#ifdef _WIN32
    // No XDG folders on Windows: the same layout under the user's profile folder.
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".local" / "state";
#else
    const char* home = std::getenv("HOME");
    return home && home[0] != '\0' ? fs::path(home) / ".local" / "state" : fs::path();
#endif
}

fs::path UserWorldsFolder() {
    return UserDataHome() / "mirt" / "worlds";
}

std::string UserDirsEntry(const std::string& text, const std::string& key,
                          const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    std::string found;
    const std::string start = key + "=\"";
    while (std::getline(lines, line)) {
        if (line.rfind(start, 0) != 0 || line.size() < start.size() + 1 || line.back() != '"')
            continue;
        const std::string value = line.substr(start.size(), line.size() - start.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            found = home + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            found = value;
        else
            found.clear();
    }
    return found;
}

fs::path PicturesFolder() {
    const fs::path home = HomeFolder();
    if (const fs::path set = AbsoluteFromEnvironment("XDG_PICTURES_DIR"); IsFolder(set))
        return set;
    fs::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty())
        config = home / ".config";
    const std::string text = ReadUserDirs(config / "user-dirs.dirs");
    if (!text.empty()) {
        const fs::path set = PathOf(UserDirsEntry(text, "XDG_PICTURES_DIR", home.string()));
        if (IsFolder(set))
            return set;
    }
    if (IsFolder(home / "Pictures"))
        return home / "Pictures";
    return home;
}

bool IsWritableFolder(const fs::path& folder) {
#ifdef _WIN32
    return IsFolder(folder) && _waccess(folder.c_str(), 2) == 0; // 2: may write
#else
    return IsFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

} // namespace mirt
