-- The level introduction, opened by the game window over the game screen
-- before every level. The game clock stands still until "letsplay" resumes
-- it. The panel slides in from above; "letsplay" shows when it has arrived.

local title = { "fonts/mercurius.mvec", 30, Color( 255, 255, 255 ) }
local body = { "fonts/arial.mvec", 18, Color( 255, 255, 255 ) }

-- The introduction's own window takes the press of "letsplay" and closes
-- the dialog; a plain window leaves the closing to the button.
local Intro = LevelIntro or Window

MakeDialog
{
    Intro
    {
        name = "levelintrowin", x = 0, y = 0, w = 800, h = 600,
        Window
        {
            name = "introbackground", x = kCenter, y = 110, w = 520, h = 380,
            Text { name = "introtitle", label = "levelintro", x = 0, y = 24, w = kMax, h = 36, font = title,
                   flags = kHAlignCenter },
            Text { name = "careerintro", label = "#", x = 40, y = 80, w = 440, h = 160, font = body },
            Text { name = "goal", label = "#", x = 40, y = 250, w = 440, h = 24, font = body },
            Text { name = "expert", label = "#", x = 40, y = 276, w = 440, h = 24, font = body },
            Window { name = "tutoriallevel", x = 40, y = 80, w = 440, h = 24 },
            Button
            {
                name = "letsplay", label = "letsplay", x = kCenter, y = 320, w = 160, h = 40, font = body,
                command = function()
                    PauseGame( false )
                    if not LevelIntro then
                        PopModal()
                    end
                end,
            },
        },
    },
}
