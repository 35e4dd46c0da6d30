/*
 * Makes non-cacheable TText windows that hold no graphic yet.
 */
#include "window/textfactory.h"

#include "window/text.h"

TWindow* TTextFactory::Create(TWindowStyle*)
{
    return new TText(false);
}
