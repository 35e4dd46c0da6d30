/*
 * Makes a randomly named folder under the system's temporary folder, fills it on request and
 * deletes the whole tree in the destructor. The constructor either sets mPath to a folder it has
 * just created or throws, so the other methods can build their paths on it without checking.
 */
#include "common/scratchfolder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

TScratchFolder::TScratchFolder(const std::string& prefix)
{
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    // Two draws of the random device fill the upper and lower half of the 64-bit seed.
    std::mt19937_64 random((uint64_t(seed()) << 32) ^ seed());
    const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // create_directory is false when the name is taken; another try then.
    for (int attempt = 0;; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 10; ++i)
            name += digits[random() % 36];
        const fs::path path = base / name;
        if (fs::create_directory(path)) {
            mPath = path.string();
            return;
        }
        // Attempts run from 0 to 100, so 101 taken names lead to the throw; other failures throw
        // from create_directory itself.
        if (attempt == 100)
            throw fs::filesystem_error("no fresh scratch folder", path,
                                       std::make_error_code(std::errc::file_exists));
    }
}

TScratchFolder::~TScratchFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(mPath, ignored);
}

std::string TScratchFolder::MakeFolder(const std::string& name) const
{
    const std::string path = Path(name);
    fs::create_directories(path);
    return path;
}

std::string TScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    const fs::path path = Path(name);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string TScratchFolder::Write(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    return Write(name, std::string(bytes.begin(), bytes.end()));
}
