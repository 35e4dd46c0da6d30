// fontconv: turns a TrueType (or any FreeType) face into an "MVC4" vector
// font, and optionally into a C++ source holding the image as a byte array.
//
//   fontconv [options] face.ttf out.mvec
//     --default         the built-in font's character set (else: every
//                       character of the face from U+0020 to U+FFFF)
//     --descent D       map the deepest ASCII descender (except '_') to D
//                       font units, scaling the part below the baseline only
//     --source F.cpp    also write the image as kDefaultFont into F.cpp
//     --name TEXT       the command line recorded in the source's header
//
// Coordinates are scaled so that the top of 'W' lies 137.234375 font units
// above the baseline; outlines keep their quadratic curves (cubic ones are
// split into two quadratics). The output depends only on the face file.

#include "text/mvecfontwriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const double kAscent = 137.234375;

typedef TMvecFontWriter::Glyph Glyph;

struct Builder {
    double scale;       // font units per face unit
    double below;       // extra factor for y below the baseline
    double squeezeX;    // extra factor for x of a glyph too wide for 16 bits
    std::vector<unsigned char>* out;
    int minX, maxX, minY, maxY;
    bool any;
    double penX, penY;

    int16_t X(double x) { return Clamp(std::lround(x * scale * squeezeX * 128)); }
    int16_t Y(double y)
    {
        double v = -y * scale * 128;
        if (v > 0)
            v *= below;
        return Clamp(std::lround(v));
    }
    static int16_t Clamp(long v)
    {
        if (v > 32767 || v < -32768)
            std::fprintf(stderr, "fontconv: coordinate %ld out of range\n", v);
        return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    }
    void Point(int16_t x, int16_t y)
    {
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        }
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
        TMvecFontWriter::Put16(*out, x);
        TMvecFontWriter::Put16(*out, y);
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    Builder* b = static_cast<Builder*>(user);
    b->out->push_back(4);
    b->Point(b->X(to->x), b->Y(to->y));
    b->penX = to->x;
    b->penY = to->y;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Builder* b = static_cast<Builder*>(user);
    b->out->push_back(5);
    b->Point(b->X(to->x), b->Y(to->y));
    b->penX = to->x;
    b->penY = to->y;
    return 0;
}

void Quad(Builder* b, double cx, double cy, double x, double y)
{
    b->out->push_back(6);
    b->Point(b->X(cx), b->Y(cy));
    b->Point(b->X(x), b->Y(y));
    b->penX = x;
    b->penY = y;
}

int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    Quad(static_cast<Builder*>(user), c->x, c->y, to->x, to->y);
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Builder* b = static_cast<Builder*>(user);
    // Split at t = 1/2; each half becomes one quadratic whose control point
    // is (3 (q1 + q2) - (start + end)) / 4 of that half.
    const double x0 = b->penX, y0 = b->penY;
    const double ax = (x0 + c1->x) / 2, ay = (y0 + c1->y) / 2;
    const double bx = (c1->x + c2->x) / 2.0, by = (c1->y + c2->y) / 2.0;
    const double cx = (c2->x + to->x) / 2.0, cy = (c2->y + to->y) / 2.0;
    const double dx = (ax + bx) / 2, dy = (ay + by) / 2;
    const double ex = (bx + cx) / 2, ey = (by + cy) / 2;
    const double mx = (dx + ex) / 2, my = (dy + ey) / 2;
    Quad(b, (3 * (ax + dx) - (x0 + mx)) / 4, (3 * (ay + dy) - (y0 + my)) / 4, mx, my);
    Quad(b, (3 * (ex + cx) - (mx + to->x)) / 4, (3 * (ey + cy) - (my + to->y)) / 4, to->x, to->y);
    return 0;
}

std::vector<uint32_t> DefaultCodes()
{
    std::vector<uint32_t> codes;
    auto range = [&](uint32_t a, uint32_t b) {
        for (uint32_t c = a; c <= b; ++c)
            codes.push_back(c);
    };
    range(0x20, 0x7E);
    range(0xA1, 0xFF);
    range(0x2C6, 0x2C6);
    range(0x2DC, 0x2DC);
    range(0x200E, 0x2027);
    range(0x202A, 0x206F);
    range(0x20A0, 0x20CF);
    range(0x2100, 0x2183);
    return codes;
}

bool Convert(FT_Face face, uint32_t code, double scale, double below, Glyph* g)
{
    g->code = code;
    g->minX = g->maxX = g->minY = g->maxY = 0;
    g->advance = 0;
    g->program.clear();
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // A glyph wider than 16-bit coordinates allow is narrowed to fit.
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        double widest = std::fabs(double(box.xMax));
        if (std::fabs(double(box.xMin)) > widest) widest = std::fabs(double(box.xMin));
        if (double(face->glyph->advance.x) > widest) widest = double(face->glyph->advance.x);
        const double limit = 32000.0 / (scale * 128);
        const double squeezeX = widest > limit ? limit / widest : 1;
        Builder b{scale, below, squeezeX, &g->program, 0, 0, 0, 0, false, 0, 0};
        g->advance = Builder::Clamp(std::lround(face->glyph->advance.x * scale * squeezeX * 128));
        if (face->glyph->outline.n_contours > 0) {
            g->program.push_back(2);
            g->program.push_back(1);
            FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &b);
            g->minX = b.minX;
            g->maxX = b.maxX;
            g->minY = b.minY;
            g->maxY = b.maxY;
        }
        g->program.push_back(8);
        return true;
    }
    // Characters the face lacks (mostly format controls): no ink, no width.
    g->program.push_back(8);
    return false;
}

bool WriteSource(const char* path, const std::vector<unsigned char>& image, const std::string& command)
{
    FILE* f = std::fopen(path, "w");
    if (!f)
        return false;
    std::fprintf(f, "// Generated by tools/fontconv; do not edit. Regenerate with:\n//   %s\n\n", command.c_str());
    std::fprintf(f, "#include \"text/defaultfont.h\"\n\n");
    std::fprintf(f, "const size_t kDefaultFontSize = %zu;\n\n", image.size());
    std::fprintf(f, "const unsigned char kDefaultFont[] = {\n");
    for (size_t i = 0; i < image.size(); ++i) {
        if (i % 16 == 0)
            std::fprintf(f, "    ");
        std::fprintf(f, "%u,", image[i]);
        std::fprintf(f, (i % 16 == 15 || i + 1 == image.size()) ? "\n" : " ");
    }
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: fontconv [--default] [--descent D] [--source F.cpp] [--name TEXT] face.ttf out.mvec\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool defaultSet = false;
    double descent = 0;
    const char* source = nullptr;
    std::string command = "fontconv";
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--default"))
            defaultSet = true;
        else if (!std::strcmp(argv[i], "--descent") && i + 1 < argc)
            descent = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--source") && i + 1 < argc)
            source = argv[++i];
        else if (!std::strcmp(argv[i], "--name") && i + 1 < argc)
            command = argv[++i];
        else if (argv[i][0] == '-')
            return Usage();
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2)
        return Usage();

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, files[0], 0, &face)) {
        std::fprintf(stderr, "fontconv: cannot open %s\n", files[0]);
        return 1;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    double scale = 1;
    const FT_UInt w = FT_Get_Char_Index(face, 'W');
    if (w && FT_Load_Glyph(face, w, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        if (box.yMax > 0)
            scale = kAscent / box.yMax;
    } else {
        scale = kAscent / (face->units_per_EM * 0.75);
    }

    std::vector<uint32_t> codes;
    if (defaultSet) {
        codes = DefaultCodes();
    } else {
        for (uint32_t c = 0x20; c <= 0xFFFF; ++c)
            if (FT_Get_Char_Index(face, c))
                codes.push_back(c);
    }

    double below = 1;
    if (descent > 0) {
        int deepest = 0;
        Glyph g;
        for (uint32_t c = 0x20; c < 0x80; ++c)
            if (c != '_' && Convert(face, c, scale, 1, &g) && g.maxY > deepest)
                deepest = g.maxY;
        if (deepest > 0)
            below = descent * 128 / deepest;
    }

    std::vector<Glyph> glyphs(codes.size());
    int missing = 0;
    for (size_t i = 0; i < codes.size(); ++i)
        if (!Convert(face, codes[i], scale, below, &glyphs[i]))
            ++missing;
    const std::vector<unsigned char> image = TMvecFontWriter::Write(glyphs);

    FILE* f = std::fopen(files[1], "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "fontconv: cannot write %s\n", files[1]);
        return 1;
    }
    if (source && !WriteSource(source, image, command)) {
        std::fprintf(stderr, "fontconv: cannot write %s\n", source);
        return 1;
    }
    std::fprintf(stderr, "fontconv: %zu glyphs (%d without outline), %zu bytes\n", glyphs.size(), missing,
                 image.size());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
