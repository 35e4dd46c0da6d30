#ifndef QM_FILEREPLACE_H
#define QM_FILEREPLACE_H

#include <cstddef>

// Replaces the file at path with the bytes given, so that a crash or a full
// disk never leaves it half written: the bytes go to path + ".tmp", are
// flushed to disk, and that file is renamed over the old one. A failure is
// logged with the owner's name (e.g. "Prefs: cannot write ...") and leaves the
// old file whole. beforeRename, when set, is called with the temporary file's
// path just before the rename (tests stop a save there).
bool ReplaceFile(const char* path, const void* data, size_t size, const char* owner,
                 void (*beforeRename)(const char* tempPath));

#endif
