-- The game screen: the game window with everything shown over the floor.
-- The game window must be the last thing built here: once its children are
-- built it opens the level introduction, and whatever followed it would be
-- built into that.

local hud = { "fonts/arial.mvec", 18, Color( 255, 255, 255 ) }
local small = { "fonts/arial.mvec", 14, Color( 255, 255, 255 ) }

MakeDialog
{
    GameWindow
    {
        name = "gamewindow", x = 0, y = 0, w = 800, h = 600,

        -- Career and endless levels each keep their own strip of the HUD.
        Window
        {
            name = "careerlevelbackground", x = 0, y = 0, w = 800, h = 40,
            Text { name = "levelval", label = "1", x = 20, y = 10, w = 60, h = 22, font = hud },
            Text { name = "goal", label = "#", x = 90, y = 10, w = 200, h = 22, font = hud },
            Text { name = "expert", label = "#", x = 90, y = 10, w = 200, h = 22, font = hud },
        },
        Window
        {
            name = "levelbackground", x = 0, y = 0, w = 800, h = 40,
            Text { name = "levelval", label = "1", x = 20, y = 10, w = 60, h = 22, font = hud },
            Window { name = "livesicon_0", x = 330, y = 100, w = 24, h = 24 },
            Window { name = "livesicon_1", x = 358, y = 100, w = 24, h = 24 },
            Window { name = "livesicon_2", x = 386, y = 100, w = 24, h = 24 },
            Window { name = "livesicon_3", x = 414, y = 100, w = 24, h = 24 },
            Window { name = "livesicon_4", x = 442, y = 100, w = 24, h = 24 },
        },
        Text { name = "scoreval", label = "0", x = 600, y = 10, w = 180, h = 22, font = hud, flags = kHAlignRight },
        Text { name = "openclosed", label = "open", x = 200, y = 90, w = 100, h = 20, font = small },
        CoinJar { name = "coinjar", x = 0, y = 0, w = 800, h = 600 },
        Button
        {
            name = "skiptutorial", label = "skiptutorial", x = 660, y = 560, w = 130, h = 30, font = small,
            command = function() DoSkipTutorial() end,
        },

        -- Over everything, the HUD included.
        ScreenFade { name = "screenfade", x = 0, y = 0, w = 800, h = 600 },
    },
}
