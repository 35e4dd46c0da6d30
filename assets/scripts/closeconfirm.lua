-- The question asked when the window is closed. It pushes its own modal
-- window, builds at once and never waits: the buttons' commands run in the
-- screen flow's wait.

PushModal( "scripts/closeconfirm.lua" )
InQuitCofirm( true )
local p = QuitConfirmPause( true )

local kTextFont = { "fonts/arial.mvec", 22, Color( 92, 52, 30 ) }
local kButtonFont = { "fonts/mercurius.mvec", 30, Color( 92, 52, 30 ) }

MakeDialog
{
    Bitmap { name = "quitconfirmpanel", image = "ui/tutorialbox", scale = 1.5, x = kCenter, y = kCenter },
    Text
    {
        name = "quitconfirmtext", label = "quitconfirm", font = kTextFont,
        x = kCenter, y = kCenter - 40, w = 380, h = 60, flags = kHAlignCenter + kVAlignCenter,
    },
    Button
    {
        name = "yes", label = "yes", font = kButtonFont, flags = kHAlignCenter + kVAlignCenter,
        x = kCenter - 90, y = kCenter + 40, w = 140, h = 50,
        command = function()
            PostMessage( CreateNamedMessage( kQuitNow, "" ) )
        end,
    },
    Button
    {
        name = "no", label = "no", font = kButtonFont, flags = kHAlignCenter + kVAlignCenter,
        x = kCenter + 90, y = kCenter + 40, w = 140, h = 50,
        command = function()
            InQuitCofirm( false )
            if p then
                QuitConfirmPause( false )
            end
            PopModal()
        end,
    },
}
