// anmwriter: writes chunked ".anm" animation files from a plain description.
//
// Usage:
//   anmwriter DESCRIPTION OUT.anm     write OUT.anm from the description
//   anmwriter - OUT.anm               the description from standard input
//   anmwriter --dump FILE.anm         print a description of an .anm file
//   anmwriter --from-xml FILE.xml OUT.anm
//                                     convert the XML form (root "sequence")
//                                     with the engine's own reader: a frame
//                                     without "regx" takes the previous frame's
//                                     registration point, an empty "xform" the
//                                     previous transform; a file the engine
//                                     refuses (no frames, a frame of negative
//                                     size, ...) is refused
//
// The description: one directive per line; blank lines and lines starting
// with '#' are skipped; words are separated by blanks, "double quotes" keep
// blanks inside a word (\" and \\ escape inside quotes).
//   sequence NAME             the sequence name
//   source TEXT               the source note
//   image FILE                the sprite sheet, relative to the .anm's folder
//   mask FILE                 the mask image (leave out for none)
//   imgreg X Y                the sheet's registration point (default 0 0)
//   imgsize W H               the sheet's width and height
//   imgxform none | A B C D   the image transform; none (the default) writes
//                             -10000000 first, so frame transforms are ignored
//   frame NAME X Y W H REGX REGY [xform A B C D E F]
//                             one frame: its rectangle on the sheet and its
//                             registration point (relative to the rectangle's
//                             top left); the transform defaults to 1 0 0 1 0 0
//   anchor NAME X Y           an anchor of the frame above
//   grid PREFIX COUNT COLUMNS CELLW CELLH REGX REGY [X0 Y0]
//                             COUNT frames in a grid of cells, row by row,
//                             named PREFIX plus their 1-based number
//   script TEXT               a one-line script (or a ".lua" file name)
//   script @FILE              the script is the text of FILE (relative to the
//                             description's folder)
//   script <<END              the following lines up to a line "END"
// Without a script directive the file has no "SCRP" chunk and the engine uses
// its default script (every frame once, 60 ms each).
//
// Example:
//   sequence spill
//   source generated
//   image spill.png
//   imgsize 256 64
//   grid spill_ 4 4 64 64 32 32
//   anchor shadow 0 10
//   script <<END
//   function DoAnim() delay(80) frames{1,2,3,4} end
//   END

#include "anmformat.h"

#include "xml/xmlnode.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

bool ReadAll(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = path + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "anmwriter: cannot write %s\n", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: anmwriter DESCRIPTION|- OUT.anm\n       anmwriter --dump FILE.anm\n"
                         "       anmwriter --from-xml FILE.xml OUT.anm\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--from-xml") {
        // The engine's reader logs what is wrong.
        TXmlNode document;
        document.ParseFile(argv[2]);
        TAnimationFile f;
        if (!f.ReadXml(document, argv[2])) {
            std::fprintf(stderr, "anmwriter: %s is not an animation file the engine reads\n", argv[2]);
            return 1;
        }
        return WriteFile(argv[3], f.WriteChunked()) ? 0 : 1;
    }
    if (argc != 3)
        return Usage();
    const std::string first = argv[1], second = argv[2];
    if (first == "--dump") {
        std::string bytes;
        if (!ReadAll(second, &bytes)) {
            std::fprintf(stderr, "anmwriter: cannot read %s\n", second.c_str());
            return 1;
        }
        TAnimationFile f;
        if (!f.ReadChunked(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), second.c_str())) {
            std::fprintf(stderr, "anmwriter: %s is not an animation file the engine reads\n", second.c_str());
            return 1;
        }
        std::cout << anm::Describe(f);
        return 0;
    }
    std::string text;
    if (first == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (!ReadAll(first, &text)) {
        std::fprintf(stderr, "anmwriter: cannot read %s\n", first.c_str());
        return 1;
    }
    const std::string base = first == "-" ? std::string() : Folder(first);
    TAnimationFile f;
    std::string error;
    auto readFile = [&](const std::string& name, std::string* out) {
        return ReadAll(!name.empty() && name[0] == '/' ? name : base + name, out);
    };
    if (!anm::Parse(text, &f, &error, readFile)) {
        std::fprintf(stderr, "anmwriter: %s: %s\n", first.c_str(), error.c_str());
        return 1;
    }
    return WriteFile(second, f.WriteChunked()) ? 0 : 1;
}
