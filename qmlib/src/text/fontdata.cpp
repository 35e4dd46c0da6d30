/*
 * Hands out vector fonts by name and keeps each one it loads. GetMvec looks in mFonts first and
 * otherwise calls Load, which tries the named resource, then two spellings of a default path, then
 * the built-in table. The map owns the fonts, so a pointer handed out dies with this TFontData.
 */
#include "text/fontdata.h"

#include "base/debug.h"
#include "text/defaultfont.h"
#include "text/mvecfont.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace {

TFontData* sInstance = nullptr;

// The font frees its buffer with delete[], so it gets a heap copy and not the constant table
// itself.
TMvecFont* BuiltIn()
{
    unsigned char* copy = new unsigned char[kDefaultFontSize];
    std::memcpy(copy, kDefaultFont, kDefaultFontSize);
    return new TMvecFont(copy, kDefaultFontSize);
}

FILE* OpenResource(const char* name)
{
    if (TPlatform* platform = TPlatform::GetInstance())
        return platform->OpenFile(name, nullptr);
    return name && name[0] ? std::fopen(name, "rb") : nullptr;
}

// Closes f whether or not the read works. Null means that a seek or read failed; a file with bad
// contents still gives a font, one without glyphs.
TMvecFont* ReadFont(FILE* f)
{
    TMvecFont* font = nullptr;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            unsigned char* data = new unsigned char[size > 0 ? size : 1];
            if (std::fread(data, 1, size, f) == static_cast<size_t>(size))
                font = new TMvecFont(data, static_cast<size_t>(size));
            else
                delete[] data;
        }
    }
    std::fclose(f);
    return font;
}

} // namespace

TFontData::TFontData(bool registerInstance)
{
    if (registerInstance && !sInstance)
        sInstance = this;
}

TFontData::~TFontData()
{
    for (auto& entry : mFonts)
        delete entry.second;
    if (sInstance == this)
        sInstance = nullptr;
}

TFontData* TFontData::GetInstance() { return sInstance; }

TMvecFont* TFontData::Load(const str& name)
{
    if (name == str("__DEFAULT"))
        return BuiltIn();
    FILE* f = OpenResource(name.c_str());
    if (!f)
        f = OpenResource("fonts\\default.mvec");
    if (!f)
        f = OpenResource("fonts/default.mvec");
    if (f)
        if (TMvecFont* font = ReadFont(f))
            return font;
    return BuiltIn();
}

TMvecFont* TFontData::GetMvec(str name)
{
    auto it = mFonts.find(name);
    if (it != mFonts.end())
        return it->second;
    TMvecFont* font = Load(name);
    if (!font)
        WriteDbg("Font not found: %s", name.c_str());
    mFonts[name] = font;
    return font;
}
