-- Assignments, blocks, control structures.
local a, b, c = 1, 2
print(a, b, c)
a, b = b, a
print(a, b)
local x, y = 1
print(x, y)
local t = {}
t.x, t.y, t[1] = "tx", "ty", "t1"
print(t.x, t.y, t[1])
g1, g2 = 5, 6
print(g1, g2, g3)
do local g1 = "inner"; print(g1) end
print(g1)
if a == 2 then print("then") end
if a == 1 then print("no") else print("else") end
if a == 1 then print("no") elseif a == 2 then print("elseif") else print("no") end
if nil then print("no") elseif false then print("no") end
local i = 0
while i < 3 do i = i + 1 end
print("while", i)
while true do i = i + 1; if i > 10 then break end end
print("break", i)
repeat i = i - 1 until i <= 5
print("repeat", i)
local s = 0
for k = 1, 10 do s = s + k end
print("for", s)
s = 0
for k = 10, 1, -2 do s = s * 10 + k end
print("for down", s)
for k = 1, 0 do print("never") end
for k = 1, 2, 0.5 do acc = k end
print("float step", acc)
acc = nil
local n = 0
for k = 1, 3 do for m = 1, 3 do if m == 2 then break end; n = n + 1 end end
print("nested break", n)
local function f() return 1, 2, 3 end
local p, q, r, z = f()
print(p, q, r, z)
local u, v = (f())
print(u, v)
print(f(), f())
print((f()))
local list = {f(), f()}
print(list[1], list[2], list[3], list[4], list[5])
local function g() do return "early" end end
print(g())
local function h() end
print(h())
print(nil == nil or true)
local semi = 1; semi = semi + 1;
local w = 1; w = w + 1; print(w);
for k, v in ipairs({"a", "b", "c"}) do acc = (acc or "") .. k .. v end
print(acc)
acc = nil
