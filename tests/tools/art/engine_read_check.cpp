// Reads the generated asset tree with the engine's own readers: every animation file with the
// animation file reader, every PNG with the PNG reader, and every palette file through the reader's
// palette override on the sheet it recolours. Prints each fault; exit status 1 when any.

#include "anim/animationfile.h"
#include "gl/imagefile.h"
#include "base/str.h"
#include "xml/xmlnode.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts faults rather than files: one animation with three bad frames adds three, so the total
// can be larger than the number of files read.
int gFaults = 0;

// Only prints and counts, so a check goes on after it unless the check itself returns.
void Fault(const std::string& path, const char* what)
{
    std::printf("%s: %s\n", path.c_str(), what);
    ++gFaults;
}

bool EndsWith(const std::string& s, const char* tail)
{
    size_t n = std::strlen(tail);
    // The length is compared first because the sizes are unsigned: for "a.xml" and ".anm.xml" the
    // difference 5 - 8 would wrap to a huge position.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void CheckAnimation(const std::string& path)
{
    TXmlNode doc;
    doc.ParseFile(path.c_str());
    TAnimationFile file;
    if (!file.ReadXml(doc, path.c_str())) {
        Fault(path, "the engine's animation reader refuses it");
        return;
    }
    // The image name is taken relative to the folder of the animation file, not to the working
    // directory.
    std::string sheet = fs::path(path).parent_path().string() + "/" + file.image;
    int w = 0, h = 0, size = 0, alpha = 0;
    unsigned char* pixels = nullptr;
    if (!EzPngLoadImage(sheet.c_str(), &pixels, &w, &h, &size, nullptr, &alpha, nullptr, nullptr, false)) {
        Fault(path, "its sheet does not load");
        return;
    }
    // Only the width and height are needed from here on, so the pixels go back at once.
    EzPngFreeImage(pixels, nullptr);
    // The right and bottom edges are exclusive: on a sheet 64 wide, x 32 with w 32 ends at 64 and
    // passes, while x 33 is a fault. Each bad frame is reported.
    for (const TAnimationFile::Frame& f : file.frames)
        if (f.x < 0 || f.y < 0 || f.x + f.w > w || f.y + f.h > h)
            Fault(path, "a frame lies outside its sheet");
    // The generator names every frame's registration point and writes the
    // script as "luascript", though the reader would do without.
    TXmlNode* seq = doc.GetChild("sequence");
    TXmlNode* list = seq->GetChild("framelist");
    str name;
    TXmlNode* child = nullptr;
    // Starts the walk from the first child. An attribute counts as absent when its text is empty,
    // so regx="0" passes.
    list->ResetChildren();
    while (list->GetNextChild(&name, &child))
        if (std::strcmp(name.c_str(), "frame") == 0 && child->GetAttribute("regx").c_str()[0] == 0)
            Fault(path, "a frame without regx");
    // A sequence may have no script. When there is one, the tests run from the coarsest to the
    // finest and stop at the first that fails. Line ends are looked for because an XML reader
    // turns raw ones inside an attribute into spaces; only those written as character references
    // survive.
    if (TXmlNode* script = seq->GetChild("script")) {
        str text = script->GetAttribute("luascript");
        if (text.c_str()[0] == 0)
            Fault(path, "empty luascript");
        else if (!std::strchr(text.c_str(), '\n'))
            Fault(path, "the script lost its line ends");
        else if (!std::strstr(text.c_str(), "function "))
            Fault(path, "the script defines no function");
    }
}

// The sheet a palette file recolours: "<colour>.pal" -> anim.png or green.png,
// "<colour>_<rest>.pal" -> <rest>.png or anim_<rest>.png.
std::string SheetFor(const fs::path& pal)
{
    std::string stem = pal.stem().string();
    // Splits at the first underscore, so "red_big_hat.pal" gives "big_hat" and tries big_hat.png
    // before anim_big_hat.png.
    size_t us = stem.find('_');
    std::string rest = us == std::string::npos ? "" : stem.substr(us + 1);
    fs::path dir = pal.parent_path();
    std::vector<std::string> cands;
    if (!rest.empty()) {
        cands.push_back(rest + ".png");
        cands.push_back("anim_" + rest + ".png");
    } else {
        cands.push_back("anim.png");
        cands.push_back("green.png");
    }
    // The first candidate that exists wins; an empty result tells CheckPalette that there is none.
    for (const std::string& c : cands)
        if (fs::exists(dir / c))
            return (dir / c).string();
    return std::string();
}

void CheckPalette(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entries start at byte 24 and take 4 bytes each, so the last one ends at 24 + 4 * 256 =
    // 1048. The loop below relies on this test to stay inside data.
    if (data.size() < 24 + 1024) {
        Fault(path, "shorter than 256 entries");
        return;
    }
    std::string sheet = SheetFor(path);
    if (sheet.empty()) {
        Fault(path, "no sheet next to it");
        return;
    }
    int w = 0, h = 0, size = 0, alpha = 0;
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    // Unlike the other checks this one passes the palette file and asks for the palette back. A
    // load that succeeds but returns no palette counts as a failure too.
    if (!EzPngLoadImage(sheet.c_str(), &pixels, &w, &h, &size, nullptr, &alpha, path.c_str(), &palette, true)
        || !palette) {
        Fault(path, "its sheet does not load as indices with this palette");
        EzPngFreeImage(pixels, palette);
        return;
    }
    // All 256 entries must come from the file (blue, green, red in the output).
    for (int i = 0; i < 256; ++i) {
        // The file holds red first and the reader's output blue first, so bytes 0 and 2 are
        // compared crosswise. The fourth byte is left out. One mismatch is enough, hence the
        // break.
        const unsigned char* e = &data[24 + 4 * i];
        const unsigned char* p = &palette[4 * i];
        if (p[0] != e[2] || p[1] != e[1] || p[2] != e[0]) {
            Fault(path, "an entry of the file was not applied");
            break;
        }
    }
    // Byte 3 of an output entry is its alpha, so this is the alpha of index 0.
    if (palette[3] != 0)
        Fault(path, "index 0 of its sheet is not transparent");
    EzPngFreeImage(pixels, palette);
}

void CheckPng(const std::string& path)
{
    int w = 0, h = 0, size = 0, alpha = 0;
    unsigned char* pixels = nullptr;
    if (!EzPngLoadImage(path.c_str(), &pixels, &w, &h, &size, nullptr, &alpha, nullptr, nullptr, false) || w <= 0
        || h <= 0)
        Fault(path, "does not load");
    EzPngFreeImage(pixels, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset tree>\n", argv[0]);
        return 2;
    }
    int files = 0;
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(argv[1]))
        if (e.is_regular_file())
            paths.push_back(e.path().string());
    // Directory iteration has no defined order; sorting makes the report the same from run to run.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths) {
        // The suffixes exclude one another, so each file gets at most one check. Other files are
        // skipped by the continue and stay out of the count.
        if (EndsWith(p, ".anm.xml"))
            CheckAnimation(p);
        else if (EndsWith(p, ".pal"))
            CheckPalette(p);
        else if (EndsWith(p, ".png"))
            CheckPng(p);
        else
            continue;
        ++files;
    }
    std::printf("%d files read, %d faults\n", files, gFaults);
    return gFaults ? 1 : 0;
}
