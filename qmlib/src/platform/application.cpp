/*
 * Keeps one process-wide name and version, with defaults until Set replaces them, and builds
 * environment variable names from the current name.
 */
#include "platform/application.h"

#include <cctype>
#include <cstdlib>

namespace {

std::string& NameCell()
{
    static std::string name = "qmlib";
    return name;
}

std::string& VersionCell()
{
    static std::string version = "0.0.0";
    return version;
}

} // namespace

void TApplication::Set(const char* name, const char* version)
{
    // Null or empty leaves the earlier value in place.
    if (name && name[0])
        NameCell() = name;
    if (version && version[0])
        VersionCell() = version;
}

const char* TApplication::Name() { return NameCell().c_str(); }

const char* TApplication::Version() { return VersionCell().c_str(); }

std::string TApplication::EnvironmentName(const char* suffix)
{
    std::string out;
    // With the name "my-app" and suffix "DIR" this gives "MY_APP_DIR".
    for (const char c : NameCell())
        out += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    out += '_';
    out += suffix ? suffix : "";
    return out;
}

const char* TApplication::Environment(const char* suffix)
{
    // The temporary name lives until getenv has returned.
    return std::getenv(EnvironmentName(suffix).c_str());
}
