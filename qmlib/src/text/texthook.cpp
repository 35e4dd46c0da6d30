/*
 * Makes and frees the font cache and rasteriser through one stateless hook object shared by its
 * callers.
 */
#include "text/texthook.h"

#include "text/fontdata.h"
#include "platform/platformhooks.h"
#include "text/qmminivecdraw.h"

namespace {

class TEngineTextHook : public TTextHook {
public:
    TFontData* CreateFontCache() override { return new TFontData; }
    void DeleteFontCache(TFontData* cache) override { delete cache; }
    TQmMiniVecDraw* CreateRasteriser() override
    {
        TQmMiniVecDraw* r = new TQmMiniVecDraw;
        // The first rasteriser becomes the instance TTextGraphic draws with; later ones do not
        // replace it.
        if (!TQmMiniVecDraw::GetInstance())
            TQmMiniVecDraw::SetInstance(r);
        r->Calibrate();
        return r;
    }
    void DeleteRasteriser(TQmMiniVecDraw* r) override { delete r; }
};

} // namespace

TTextHook* GetEngineTextHook()
{
    static TEngineTextHook hook;
    return &hook;
}
