/*
 * Works out folder paths from environment values, the password database and /proc, and creates
 * folders when asked. The small path helpers only handle text, while IsFolder looks at the disk.
 * Failure is reported by an empty string or false, so callers test the result before using it.
 * FindResourceFolder takes a path such as the one from ExecutablePath as the start of its walk.
 */
#include "platform/datafolders.h"

#include "base/debug.h"

#include <cerrno>
#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace DataFolders {

namespace {

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds a slash only where the folder lacks one: "/" and "assets" give "/assets", "/opt" and
// "assets" give "/opt/assets".
std::string Join(const std::string& folder, const char* name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

std::string UserFolder(const char* xdgDataHome, const char* home, const char* appName)
{
    // The base-directory convention ignores a relative value.
    if (IsAbsolute(xdgDataHome))
        return Join(xdgDataHome, appName);
    if (!IsAbsolute(home))
        return std::string();
    return Join(Join(home, ".local/share"), appName);
}

std::string CommonFolder(const std::string& userFolder)
{
    // Linux has no all-users data folder that an ordinary user may write, so
    // the shared files live in a folder of the user's own.
    return Join(userFolder, "common");
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return home;
    // getpwuid_r keeps the strings of pw in this buffer, so pw_dir is copied into the returned
    // string before the buffer goes. A user without an entry gives 0 with found still null, hence
    // both tests.
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return std::string();
}

// Works from the top down: "/a/b/c" makes "/a", "/a/b" and then "/a/b/c". The loop starts at 1 to
// pass over the root slash.
bool MakeFolder(const std::string& path)
{
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    // Parents first.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        const std::string parent = path.substr(0, i);
        if (!IsFolder(parent) && mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    // EEXIST also comes when a plain file has the name, so success needs a last look at the disk.
    return IsFolder(path);
}

std::string FindResourceFolder(const char* overrideFolder, const std::string& executablePath,
                               const std::string& overrideName, std::string* problem)
{
    const std::string how = "; set " + overrideName + " to the folder that holds assets/";
    std::string dummy;
    std::string& why = problem ? *problem : dummy;
    why.clear();
    // An override that fails ends the search with its reason; the walk below is not tried in its
    // place.
    if (overrideFolder && overrideFolder[0]) {
        if (!IsFolder(overrideFolder)) {
            why = "the resource folder " + std::string(overrideFolder) + " (" + overrideName + ") does not exist" + how;
            return std::string();
        }
        if (!IsFolder(Join(overrideFolder, "assets"))) {
            why = "the resource folder " + std::string(overrideFolder) + " (" + overrideName + ") has no assets/ folder" + how;
            return std::string();
        }
        // An absolute path still names the same folder after a change of working directory.
        char real[PATH_MAX];
        if (realpath(overrideFolder, real))
            return WithSlash(real);
        return WithSlash(overrideFolder);
    }
    std::string folder = executablePath;
    // The first cut removes the program's own name. "/opt/app/bin/prog" tries "/opt/app/bin",
    // "/opt/app", "/opt" and last "/", which is what an empty remainder stands for.
    for (;;) {
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos)
            break;
        folder.erase(slash);
        const std::string here = folder.empty() ? "/" : folder;
        if (IsFolder(Join(here, "assets")))
            return WithSlash(here);
        if (folder.empty())
            break;
    }
    why = "no folder above " + (executablePath.empty() ? std::string("the program") : executablePath) +
          " holds assets/" + how;
    return std::string();
}

std::string ExecutablePath()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string();
    path[n] = '\0';
    return path;
}

} // namespace DataFolders
