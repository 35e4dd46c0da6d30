#ifndef QM_MVECFONTWRITER_H
#define QM_MVECFONTWRITER_H

// Makes the "MVC4" image that TMvecFont reads, for the font converter and
// the tests. The image: a 12-byte header ("MVC4", the glyph count as 16
// bits, zeros), one 18-byte record per glyph (the code as 32 bits; min x,
// max x, min y, max y and the advance as signed 16 bits; the program's
// offset as 32 bits), then the outline programs in record order. Numbers are
// little-endian, coordinates 1/128 font units.

#include <cstdint>
#include <vector>

class TMvecFontWriter {
public:
    struct Glyph {
        uint32_t code;
        int minX, maxX, minY, maxY, advance;
        std::vector<unsigned char> program;  // outline commands, ending with 8
    };

    // The image of the glyphs in the order given (TMvecFont takes only
    // ascending codes).
    static std::vector<unsigned char> Write(const std::vector<Glyph>& glyphs);

    // Little-endian numbers, for the records and the programs' operands.
    static void Put16(std::vector<unsigned char>& out, int value);
    static void Put32(std::vector<unsigned char>& out, uint32_t value);
};

#endif
