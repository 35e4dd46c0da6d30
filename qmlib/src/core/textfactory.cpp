/*
 * Creates a TText built with false, whatever style is passed.
 */
#include "textfactory.h"

#include "text.h"

TWindow* TTextFactory::Create(TWindowStyle*)
{
    return new TText(false);
}
