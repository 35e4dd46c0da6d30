#ifndef QM_DIRECTORYSEARCH_H
#define QM_DIRECTORYSEARCH_H

// Lists the entries of one directory, "." and ".." included, in the order
// the file system gives.
//
//     TDirectorySearch search("audio/sfx");
//     char name[256];
//     while (search.GetNextFile(name, sizeof name))
//         ...;
class TDirectorySearch {
public:
    TDirectorySearch();
    explicit TDirectorySearch(char const* path);
    ~TDirectorySearch();
    TDirectorySearch(const TDirectorySearch&) = delete;
    TDirectorySearch& operator=(const TDirectorySearch&) = delete;

    // Closes any directory open before and opens this one; false when it
    // cannot be listed.
    bool Reset(char const* path);

    // False when no directory is open. Otherwise copies the next entry name
    // into the buffer (at most size - 1 bytes and a zero; nothing when size is
    // 0) and returns true; at the end of the listing closes the directory and
    // returns false.
    bool GetNextFile(char* buffer, unsigned long size);

private:
    struct TSearchData;
    TSearchData* mData;
};

#endif
