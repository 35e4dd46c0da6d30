-- The screen flow: a splash in the root screen, then the main menu, then
-- waiting for the menu's messages. The flow waits only in WaitForMessage,
-- so that dialogs opened by native code (the close confirmation) run inside
-- its wait.

local kSplashTime = 2000

local kTitleFont = { "fonts/mercurius.mvec", 64, Color( 92, 52, 30 ) }
local kTextFont = { "fonts/arial.mvec", 20, Color( 92, 52, 30 ) }
local kSmallFont = { "fonts/arial.mvec", 14, Color( 92, 52, 30 ) }

local function ShowSplash()
    MakeDialog
    {
        Bitmap { name = "splashbackground", image = "restaurants/cafe/background", x = 0, y = 0 },
        Text
        {
            name = "splashtitle", label = "splashtitle", font = kTitleFont,
            x = kCenter, y = kCenter - 30, w = 540, h = 80, flags = kHAlignCenter + kVAlignCenter,
        },
        Text
        {
            name = "splashhint", label = "splashhint", font = kTextFont,
            x = kCenter, y = kCenter + 50, w = 540, h = 30, flags = kHAlignCenter + kVAlignCenter,
        },
        Text
        {
            name = "version", label = "#", font = kSmallFont,
            x = -210, y = -30, w = 200, h = 20, flags = kHAlignRight,
        },
    }
    SetVersion()
end

-- Until the time is up or the player clicks or presses a key.
local function WaitOutSplash()
    local endTime = GetTimer() + kSplashTime
    while GetTimer() < endTime do
        local m = WaitForMessage( endTime - GetTimer() )
        if m and m.type == kPressAnyKey then
            return
        end
    end
end

return function()
    ShowSplash()
    WaitOutSplash()

    SwapToModal( "scripts/mainmenu.lua" )
    SetWindowNameMetric( "scripts/mainmenu.lua" )
    AllowQuitCofirm( true )

    -- The menu's buttons act through their own commands, which run inside
    -- this wait; every other message (the pause message 1001 too) is ignored.
    while true do
        WaitForMessage()
    end
end
