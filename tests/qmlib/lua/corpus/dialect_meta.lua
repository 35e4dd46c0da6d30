-- Default metatables of the engine's dialect.
print(("abc"):upper(), ("x"):rep(3), type(("hello").len), (5).x, getmetatable("") == string)
local n = 7
n.field = "stored"
print((8).field, getmetatable(1).field, rawget(getmetatable(1), "field"))
print(pcall(function() return true < false end))
local T = {__add = function(a, b) return "added" end, __concat = function(a, b) return "cat" end}
local t = setmetatable({}, T)
print(t + 1, t .. "s")
print(pcall(function() return 1 + t end))
print(pcall(function() return "s" .. t end))
print(type(getmetatable({})), getmetatable({}) == getmetatable({}))
local plain = setmetatable({}, nil)
print(type(getmetatable(plain)), next(getmetatable(plain)), getmetatable(plain) == getmetatable({}))
local before = {}
getmetatable({}).__index = function(tab, k) return "default " .. k end
local after = {}
print(before.x, after.y, plain.z)
getmetatable({}).__index = nil
print(before.x, after.y)
print(type(getmetatable(print)), type(getmetatable(true)), getmetatable(nil))
print(pcall(function() local u = nil; return u.x end))
local p = newproxy(false)
print(p.x, type(getmetatable(p)))
print(pcall(function() p.x = 1 end))
local s = "method"
print(s:len(), s:sub(2, 3), s:find("t"), string.format("%s", s:upper()))
print(pcall(function() return ("x")() end))
