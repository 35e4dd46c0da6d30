/*
 * Replaces a file in one step: the data goes to a temporary file beside it, is forced to disk, and
 * is then renamed over the old one. On failure the temporary file is removed, the old file stays
 * as it was and the result is false.
 */
#include "platform/filereplace.h"

#include "base/debug.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

bool ReplaceFile(const char* path, const void* data, size_t size, const char* owner,
                 void (*beforeRename)(const char* tempPath))
{
    const std::string temp = std::string(path) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        WriteDbg("%s: cannot write %s: %s", owner, temp.c_str(), std::strerror(errno));
        return false;
    }
    // The new file must be whole on disk before it replaces the old one.
    int err = 0;
    // A short write may leave errno unset; clearing it first lets EIO stand in.
    errno = 0;
    // fflush must precede fsync, which sees only what has left the stdio buffer.
    if (std::fwrite(data, 1, size, f) != size || std::fflush(f) != 0 || fsync(fileno(f)) != 0)
        err = errno ? errno : EIO;
    // The file is closed after a failed write too, and the first error is the one kept.
    if (std::fclose(f) != 0 && err == 0)
        err = errno ? errno : EIO;
    if (err != 0) {
        WriteDbg("%s: writing %s failed: %s", owner, temp.c_str(), std::strerror(err));
        std::remove(temp.c_str());
        return false;
    }
    // The callback sees the complete, closed file under its temporary name and cannot stop the
    // rename.
    if (beforeRename)
        beforeRename(temp.c_str());
    if (std::rename(temp.c_str(), path) != 0) {
        WriteDbg("%s: cannot replace %s: %s", owner, path, std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
