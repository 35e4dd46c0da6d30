-- The main menu, built into the current modal window: the title, the
-- program's version and the quit button.

local kTitleFont = { "fonts/mercurius.mvec", 56, Color( 92, 52, 30 ) }
local kTextFont = { "fonts/arial.mvec", 20, Color( 92, 52, 30 ) }
local kButtonFont = { "fonts/mercurius.mvec", 30, Color( 92, 52, 30 ) }
local kSmallFont = { "fonts/arial.mvec", 14, Color( 92, 52, 30 ) }

MakeDialog
{
    Bitmap { name = "menubackground", image = "restaurants/cafe/background", x = 0, y = 0 },
    Text
    {
        name = "menutitle", label = "menutitle", font = kTitleFont,
        x = kCenter, y = kCenter - 80, w = 540, h = 70, flags = kHAlignCenter + kVAlignCenter,
    },
    Text
    {
        name = "menunotice", label = "menunotice", font = kTextFont,
        x = kCenter, y = kCenter - 10, w = 540, h = 30, flags = kHAlignCenter + kVAlignCenter,
    },
    Bitmap { name = "quitpanel", image = "ui/tutorialbox", x = kCenter, y = kCenter + 150 },
    Button
    {
        name = "quit", label = "quit", font = kButtonFont, flags = kHAlignCenter + kVAlignCenter,
        x = kCenter, y = kCenter + 150, w = 170, h = 74,
        command = function()
            PostMessage( CreateNamedMessage( kQuitNow, "" ) )
        end,
    },
    Text
    {
        name = "version", label = "#", font = kSmallFont,
        x = -210, y = -30, w = 200, h = 20, flags = kHAlignRight,
    },
}
SetVersion()
