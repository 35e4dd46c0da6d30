/*
 * Lists a directory one entry at a time over opendir and readdir. Reset opens a directory, and
 * GetNextFile steps through it until it returns false. A non-null mData means that a directory is
 * open, and each path that closes it for reuse also clears the pointer.
 */
#include "store/directorysearch.h"

#include <cstring>
#include <dirent.h>

struct TDirectorySearch::TSearchData {
    DIR* dir;
};

TDirectorySearch::TDirectorySearch()
    : mData(nullptr)
{
}

TDirectorySearch::TDirectorySearch(char const* path)
    : mData(nullptr)
{
    Reset(path);
}

TDirectorySearch::~TDirectorySearch()
{
    if (mData) {
        closedir(mData->dir);
        delete mData;
    }
}

// The old search is closed first, so it is gone even when the new path is null or cannot be
// opened.
bool TDirectorySearch::Reset(char const* path)
{
    if (mData) {
        closedir(mData->dir);
        delete mData;
        mData = nullptr;
    }
    if (path == nullptr)
        return false;
    DIR* dir = opendir(path);
    if (dir == nullptr)
        return false;
    mData = new TSearchData{dir};
    return true;
}

// Entries come unfiltered in the system's order, with . and .. among them. A null buffer or zero
// size still moves on by one entry.
bool TDirectorySearch::GetNextFile(char* buffer, unsigned long size)
{
    if (mData == nullptr)
        return false;
    const dirent* entry = readdir(mData->dir);
    // The directory is closed at its end, so later calls return false until Reset.
    if (entry == nullptr) {
        closedir(mData->dir);
        delete mData;
        mData = nullptr;
        return false;
    }
    if (buffer != nullptr && size > 0) {
        size_t n = std::strlen(entry->d_name);
        // A long name is cut to fit: readme with size 5 becomes read.
        if (n > size - 1)
            n = size - 1;
        std::memcpy(buffer, entry->d_name, n);
        buffer[n] = 0;
    }
    return true;
}
