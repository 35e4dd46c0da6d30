-- The level-over screen (also the endless game over), opened by the game
-- window over the game screen. "continue" and "tryagain" hand the level back
-- to the game window, which slides the panel out and closes the screen;
-- "quit" closes it for the flow to take the player to the menu.

local title = { "fonts/mercurius.mvec", 30, Color( 255, 255, 255 ) }
local body = { "fonts/arial.mvec", 18, Color( 255, 255, 255 ) }

local Over = LevelOver or Window

MakeDialog
{
    Over
    {
        name = "leveloverwin", x = 0, y = 0, w = 800, h = 600,
        Window
        {
            name = "overbackground", x = kCenter, y = 100, w = 520, h = 400,
            Text { name = "overtitle", label = "levelover", x = 0, y = 24, w = kMax, h = 36, font = title,
                   flags = kHAlignCenter },
            Text { name = "levelinfo", label = "#", x = 40, y = 80, w = 440, h = 120, font = body },
            Button
            {
                name = "continue", label = "continue", x = 40, y = 320, w = 140, h = 40, font = body,
                command = function() GoToNextLevel() end,
            },
            Button
            {
                name = "tryagain", label = "tryagain", x = 190, y = 320, w = 140, h = 40, font = body,
                command = function() RestartLevel() end,
            },
            Button
            {
                name = "quit", label = "quit", x = 340, y = 320, w = 140, h = 40, font = body,
                command = function() PopModal() end,
            },
        },
    },
}
