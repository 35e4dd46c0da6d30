-- The pause screen, opened by the game window over the game screen (a
-- pause key, or the application losing the focus). The game clock stands
-- still until it closes.

local title = { "fonts/mercurius.mvec", 30, Color( 255, 255, 255 ) }
local body = { "fonts/arial.mvec", 18, Color( 255, 255, 255 ) }

MakeDialog
{
    Window
    {
        name = "pausewin", x = kCenter, y = kCenter, w = 400, h = 260,
        Text { name = "pausetitle", label = "paused", x = 0, y = 30, w = kMax, h = 36, font = title,
               flags = kHAlignCenter },
        Button
        {
            name = "resume", label = "resume", x = kCenter, y = 110, w = 200, h = 40, font = body,
            command = function()
                PauseGame( false )
                PopModal()
            end,
        },
        -- The flow sees this button's action and takes the player to the menu.
        Button
        {
            name = "leavegame", label = "leavegame", x = kCenter, y = 170, w = 200, h = 40, font = body,
            command = function()
                QuitGame( true )
                PopModal()
            end,
        },
    },
}
