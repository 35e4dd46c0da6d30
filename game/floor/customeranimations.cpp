/*
 * Builds one customer's art set by joining the figure's folder, the colour word and a
 * restaurant-dependent suffix into file names. The result reports on the body alone, so a failure
 * in the effects, legs, menu or cup doesn't show in it.
 */
#include "floor/customeranimations.h"

#include "control/settings.h"

#include "gl/texture.h"

bool TCustomerAnimations::LoadAnimations(str graphicPath, str colourWord)
{
    TSettings* settings = TSettings::GetInstance();
    const bool formal = settings && settings->GetCurrentRestaurant() == 4;
    const str suffix = formal ? str("_formal") : str();

    const bool loaded = mBody.Init(graphicPath + "/anim" + suffix + ".anm", str("anim") + suffix + ".png?palettized", "");
    // With folder F and colour "red", this gives F/red.pal, or F/red_formal.pal with the formal
    // suffix.
    mPaletteName = graphicPath + "/" + colourWord + suffix + ".pal";
    mLegs = TTexture::Get(graphicPath + "/legs" + suffix + "?palette=" + graphicPath + "/" + colourWord + "_legs" +
                          suffix + ".pal");

    // Without settings the clock is null and the cup is left as it was.
    TClock* clock = settings ? settings->GetGameClock() : nullptr;
    mBody.SetClock(clock);
    mAngerSmoke.Init("ui/angersmoke.anm", "", "");
    mAngerSmoke.SetClock(clock);
    mHeartGrow.Init("ui/heartgrow.anm", "", "");
    mHeartGrow.SetClock(clock);

    mMenu = TTexture::Get("accessories/menu_up");
    if (settings)
        mCup = TTexture::Get(settings->GetCurrentRestaurantFolder() +
                             str::getFormatted("food/cup%d", settings->GetCurrentRestaurantID()));
    return loaded;
}
