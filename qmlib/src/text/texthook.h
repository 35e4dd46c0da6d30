#ifndef QM_TEXTHOOK_H
#define QM_TEXTHOOK_H

class TTextHook;

// The font cache and glyph rasteriser as the platform makes them.
TTextHook* GetEngineTextHook();

#endif
