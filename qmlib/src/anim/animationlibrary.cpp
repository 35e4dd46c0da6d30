/*
 * Holds Lua source that wraps the host's natives in the calls that animation scripts use. The
 * globals alpha, alphadelta and alphacount carry a fade from one frames() call to the next: fadein
 * and fadeout only work out the step, and frames() applies one step before each frame it shows,
 * then waits framedelay.
 */
#include "anim/animationlibrary.h"

// The animation library, run in every animation's script host before the
// natives are published. Frame numbers are 1-based here.
const char kAnimationLibraryName[] = "ganimationscript";

// Lua looks up global names when a function runs, not when the chunk loads, so these bodies may
// name natives that do not exist yet. With alpha at 1, fadeout(4) sets a step of -0.25 for 4
// frames, and the next four list entries show at 0.75, 0.5, 0.25 and 0.
const char kAnimationLibrary[] = R"LUA(
alpha = 1
alphadelta = 0
alphacount = 0

local framedelay = 16

function delay(ms)
    framedelay = ms
end

function pause(ms)
    WaitLuaNextFrame(ms)
end

function showFrame()
    WaitLuaNextFrame(framedelay)
end

function fadeout(n)
    alphadelta = -alpha / n
    alphacount = n
end

function fadein(n)
    alphadelta = (1 - alpha) / n
    alphacount = n
end

function setAlpha(a)
    alpha = a
    SetAlpha(a)
end

function frames(list)
    count = table.getn(list)
    for i = 1, count do
        frame = list[i]
        if alphacount ~= 0 then
            alpha = alpha + alphadelta
            SetAlpha(alpha)
            alphacount = alphacount - 1
            if alphacount == 0 then
                alphadelta = 0
            end
        end
        SetCurrentFrame(frame - 1)
        WaitLuaNextFrame(framedelay)
    end
end

function loop(times, list)
    for i = 1, times do
        frames(list)
    end
end

function spin(startRPM, endRPM, time)
    if endRPM == nil then
        Spin(startRPM, startRPM, 0)
    elseif time == nil then
        Spin(startRPM, endRPM, 1)
    else
        Spin(startRPM, endRPM, time)
    end
end

function spawn(t)
    return SpawnChild(t[1] or "", t.anim or "DoAnim", t.x or 0, t.y or 0, t.image or "", t.mask or "")
end

function run(t)
    local anim = t.anim or "DoAnim"
    if Load(t[1] or "", t.image or "", t.mask or "") then
        local f = loadstring(GetScript() .. "; " .. anim .. "()")
        if f then
            f()
        end
    end
end

function done()
    Done()
end

function halt()
    Halt()
end

function isPlaying(child)
    return ChildIsPlaying(child)
end

function endReferences()
end

function stopChildren()
    StopChildren()
end

function random(min, max)
    return Random(min, max)
end
)LUA";

// Leaves out the terminating zero that sizeof counts, so the size covers the Lua text alone.
const unsigned kAnimationLibrarySize = sizeof(kAnimationLibrary) - 1;
