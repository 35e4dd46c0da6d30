#ifndef QM_IMAGE_H
#define QM_IMAGE_H

#include "base/point.h"
#include "base/rect.h"
#include "window/window.h"

#include <memory>

class TTexture;

// A window that shows one texture at a scale and an opacity, redrawing only
// its invalidated parts.
class TImage : public TWindow {
    QTYPEDEF(TImage);

    // A true argument makes the window cacheable.
    explicit TImage(bool cacheable = false);
    ~TImage() override;

    // Holds the texture; with one, the window takes its size times the scale
    // (rounded) and, while unnamed, its name.
    void SetTexture(std::shared_ptr<TTexture> texture, float scale);
    std::shared_ptr<TTexture> GetTexture() const { return mTexture; }
    float GetScale() const { return mScale; }
    void SetAlpha(float alpha) { mAlpha = alpha; }
    float GetAlpha() const { return mAlpha; }

    void Draw() override;
    // Draws one rectangle of the window (client coordinates, also the part
    // of the texture) with the window's top left at origin on the screen.
    void UpdateRect(TPoint origin, const TRect& rect);

private:
    std::shared_ptr<TTexture> mTexture;
    float mScale;
    float mAlpha;
};

#endif
