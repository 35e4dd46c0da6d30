/*
 * Serialises glyphs into the MVC4 layout that TMvecFont reads, header, records, then outline
 * programs, keeping the order given, so callers must pass strictly rising codes or
 * TMvecFont::Check refuses the result.
 */
#include "text/mvecfontwriter.h"

#include "text/mvecfont.h"

// Negative values go out in two's complement: -96 becomes the bytes A0 FF.
void TMvecFontWriter::Put16(std::vector<unsigned char>& out, int value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void TMvecFontWriter::Put32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::vector<unsigned char> TMvecFontWriter::Write(const std::vector<Glyph>& glyphs)
{
    std::vector<unsigned char> out = {'M', 'V', 'C', '4'};
    Put16(out, static_cast<int>(glyphs.size()));
    out.resize(TMvecFont::kHeaderSize, 0);
    // Programs start right behind the record table, and each offset counts from the start of the
    // buffer.
    uint32_t offset = static_cast<uint32_t>(TMvecFont::kHeaderSize + TMvecFont::kRecordSize * glyphs.size());
    for (const Glyph& g : glyphs) {
        Put32(out, g.code);
        Put16(out, g.minX);
        Put16(out, g.maxX);
        Put16(out, g.minY);
        Put16(out, g.maxY);
        Put16(out, g.advance);
        Put32(out, offset);
        offset += static_cast<uint32_t>(g.program.size());
    }
    for (const Glyph& g : glyphs)
        out.insert(out.end(), g.program.begin(), g.program.end());
    return out;
}
