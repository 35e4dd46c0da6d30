#ifndef GAME_CUSTOMERANIMATIONS_H
#define GAME_CUSTOMERANIMATIONS_H

#include "anim/animation.h"
#include "base/str.h"

#include <memory>

class TTexture;

// The animation set of one customer's figure: the body, its palette in the
// customer's colour, the anger smoke and heart-grow effects, the legs, the
// menu and the restaurant's cup. The skylight restaurant (index 4) uses the
// formal set.
class TCustomerAnimations {
public:
    TCustomerAnimations() {}
    ~TCustomerAnimations() {}
    TCustomerAnimations(const TCustomerAnimations&) = delete;
    TCustomerAnimations& operator=(const TCustomerAnimations&) = delete;

    // Loads the set of "customers/<figure>" in a colour ("red", "blue", ...);
    // false when the body has no art.
    bool LoadAnimations(str graphicPath, str colourWord);

    TAnimation mBody;
    str mPaletteName;
    TAnimation mAngerSmoke;
    TAnimation mHeartGrow;
    std::shared_ptr<TTexture> mLegs;
    std::shared_ptr<TTexture> mMenu;
    std::shared_ptr<TTexture> mCup;
};

#endif
