/*
 * Makes default-constructed TTextEdit windows on the heap, ignoring the given style.
 */
#include "window/texteditfactory.h"

#include "window/textedit.h"

TWindow* TTextEditFactory::Create(TWindowStyle*)
{
    return new TTextEdit();
}
