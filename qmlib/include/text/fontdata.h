#ifndef QM_FONTDATA_H
#define QM_FONTDATA_H

#include "base/str.h"

#include <map>

class TMvecFont;

// The font cache: font name to loaded font, loaded on first request from
// the resources. A name that cannot be opened maps to "fonts\default.mvec"
// or, failing that, to the built-in font, which also serves "__DEFAULT".
// Owns its fonts and unloads none before it goes, so outline addresses stay
// valid for its life.
class TFontData {
public:
    // The first cache made with register true becomes the instance.
    explicit TFontData(bool registerInstance = true);
    ~TFontData();
    TFontData(const TFontData&) = delete;
    TFontData& operator=(const TFontData&) = delete;

    // Never null for a cache with the built-in font.
    TMvecFont* GetMvec(str name);

    // The cache the platform made (the first one alive), or null.
    static TFontData* GetInstance();

private:
    TMvecFont* Load(const str& name);

    std::map<str, TMvecFont*> mFonts;
};

#endif
