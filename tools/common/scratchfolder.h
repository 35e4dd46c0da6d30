#ifndef QM_TOOLS_SCRATCHFOLDER_H
#define QM_TOOLS_SCRATCHFOLDER_H

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes. For tests and tools that need files on disk:
//
//     TScratchFolder folder("qmfonts");
//     const std::string font = folder.Write("box.mvec", bytes);
//
// Creation throws std::filesystem::filesystem_error when no folder can be
// made, so a test fails at once instead of writing elsewhere.

#include <string>
#include <vector>

class TScratchFolder {
public:
    // The folder's name starts with prefix.
    explicit TScratchFolder(const std::string& prefix = "qmscratch");
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // The folder, without a trailing slash.
    const std::string& Path() const { return mPath; }
    // A name inside the folder (it may hold slashes).
    std::string Path(const std::string& name) const { return mPath + "/" + name; }
    // Makes the folder name (and its parents) inside; returns its full path.
    std::string MakeFolder(const std::string& name) const;
    // Writes the file name inside, making its folders; returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::string mPath;
};

#endif
