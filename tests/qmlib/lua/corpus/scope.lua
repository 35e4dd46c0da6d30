-- Scopes of locals and globals.
x = "global x"
local x = "local x"
print(x, _G.x)
do
  local x = "block x"
  print(x)
  do local x = x .. " inner"; print(x) end
  print(x)
end
print(x)
local function f() return x end
x = "changed local"
print(f(), _G.x)
local function shadow(x) x = x .. "!"; return x end
print(shadow("arg"), x)
for x = 1, 2 do io_x = x end
print(x, io_x)
local a = 1
local a = a + 1
print(a)
local t = {}
function t.method() return "t.method" end
local function recurse(n) if n > 0 then return recurse(n - 1) end return "bottom" end
print(t.method(), recurse(3))
local g = function() return undefined_thing end
print(g())
_G.newglobal = "via _G"
print(newglobal)
_G["with space"] = 1
print(_G["with space"])
local y = 1
local function capture() return y end
local y = 2
print(capture(), y)
if true then local z = "if z" print(z) end
print(z)
while true do local w = "loop w"; print(w); break end
print(w)
repeat local r = "repeat r"; print(r) until true
print(r)
local m, n = 1
print(m, n)
local p, q2 = 1, 2, 3
print(p, q2)
