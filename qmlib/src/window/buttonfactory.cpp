/*
 * Creates a TButton from the style's "type" number; a number other than toggle or radio gives a
 * push button.
 */
#include "window/buttonfactory.h"

#include "window/button.h"
#include "window/windowstyle.h"

TWindow* TButtonFactory::Create(TWindowStyle* style)
{
    const int type = style ? static_cast<int>(style->GetNumber("type", 0)) : 0;
    TButton::EButtonType kind = TButton::kPush;
    if (type == TButton::kToggle)
        kind = TButton::kToggle;
    else if (type == TButton::kRadio)
        kind = TButton::kRadio;
    return new TButton(kind);
}
