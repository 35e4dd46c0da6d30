#ifndef QM_DATAFOLDERS_H
#define QM_DATAFOLDERS_H

#include <string>

// Where the program finds its resources and keeps its files.
namespace DataFolders {

// The user data folder: $XDG_DATA_HOME/<app> when the variable holds an
// absolute path, else <home>/.local/share/<app>; the empty string when neither
// is an absolute path. Null arguments count as unset.
std::string UserFolder(const char* xdgDataHome, const char* home, const char* appName);

// The folder for files shared by every user of the machine.
std::string CommonFolder(const std::string& userFolder);

// The user's home folder: $HOME when absolute, else the password database's,
// else the empty string.
std::string HomeFolder();

// Creates the folder and its missing parents (parents 0700, the folder itself
// 0777 under the process's mask); an existing folder is fine. No shell.
bool MakeFolder(const std::string& path);

// The resource folder: the override when it names a folder that holds an
// "assets" folder, else (no override) the first folder that holds one, walking
// up from the executable's folder. Ends with '/'. The empty string when there
// is none; then problem, when given, says which folder was tried and how to
// name another with the variable overrideName.
std::string FindResourceFolder(const char* overrideFolder, const std::string& executablePath,
                               const std::string& overrideName = "the resource variable",
                               std::string* problem = nullptr);

// The running program's path (from /proc/self/exe), or the empty string.
std::string ExecutablePath();

} // namespace DataFolders

#endif
