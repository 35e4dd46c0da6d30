/*
 * Creates a new TTextEdit on each call and ignores the style argument.
 */
#include "texteditfactory.h"

#include "textedit.h"

TWindow* TTextEditFactory::Create(TWindowStyle*)
{
    return new TTextEdit();
}
