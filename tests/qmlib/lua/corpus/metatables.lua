-- Metamethods of tables.
local function q(ok, m) print(ok, (string.gsub(tostring(m), "[`']", "'"))) end
local V = {}
V.__index = V
local function vec(x, y) return setmetatable({x = x, y = y}, V) end
V.__add = function(a, b) return vec(a.x + b.x, a.y + b.y) end
V.__sub = function(a, b) return vec(a.x - b.x, a.y - b.y) end
V.__mul = function(a, b)
  if type(a) == "number" then return vec(a * b.x, a * b.y) end
  if type(b) == "number" then return vec(a.x * b, a.y * b) end
  return a.x * b.x + a.y * b.y
end
V.__div = function(a, b) return vec(a.x / b, a.y / b) end
V.__unm = function(a) return vec(-a.x, -a.y) end
V.__eq = function(a, b) return a.x == b.x and a.y == b.y end
V.__lt = function(a, b) return a.x < b.x end
V.__le = function(a, b) return a.x <= b.x end
V.__concat = function(a, b)
  local function s(v) if type(v) == "table" then return "(" .. v.x .. "," .. v.y .. ")" end return v end
  return s(a) .. s(b)
end
V.__call = function(self, k) return self[k] end
V.__tostring = function(v) return "vec" .. v.x .. ":" .. v.y end
function V:len2() return self.x * self.x + self.y * self.y end
local a, b = vec(1, 2), vec(3, 4)
print(tostring(a + b), tostring(a - b), a * b, tostring(a * 3), tostring(b / 2), tostring(-a))
print(a == b, a == vec(1, 2), a ~= vec(1, 2), rawequal(a, vec(1, 2)))
print(a < b, b < a, a <= b, b <= a, a > b, a >= b)
print(a .. b, a .. "!")
print(a("x"), a("y"), a:len2(), b:len2())
print(a)
-- __le falls back to not __lt with swapped operands
local L = {__lt = function(x, y) return x.v < y.v end}
local p, r = setmetatable({v = 1}, L), setmetatable({v = 2}, L)
print(p <= r, r <= p, p <= p)
-- __index as a function and as a chain of tables
local base = {greet = function() return "hi" end, level = "base"}
local mid = setmetatable({level = "mid"}, {__index = base})
local top = setmetatable({}, {__index = mid})
print(top.greet(), top.level, rawget(top, "level"))
local calls = {}
local lazy = setmetatable({}, {__index = function(t, k) calls[table.getn(calls) + 1] = k; return k .. "!" end})
print(lazy.a, lazy[1], lazy.a, table.getn(calls))
-- __newindex as a function and as a table
local log = {}
local guarded = setmetatable({}, {__newindex = function(t, k, v) log[table.getn(log) + 1] = k; rawset(t, k, v * 2) end})
guarded.a = 1; guarded.a = 5; guarded.b = 2
print(guarded.a, guarded.b, table.concat(log, ","))
local store = {}
local proxy = setmetatable({}, {__newindex = store, __index = store})
proxy.z = 26
print(rawget(proxy, "z"), store.z, proxy.z)
-- __eq is not consulted for different types or for identical objects
local E = {__eq = function() print("eq called"); return true end}
local e1, e2 = setmetatable({}, E), setmetatable({}, E)
print(e1 == e2, e1 == e1, e1 == 1, e1 ~= e2)
local other = setmetatable({}, {__eq = function() return true end})
print(e1 == other)
-- __metatable protects the metatable
local prot = setmetatable({}, {__metatable = "locked"})
print(getmetatable(prot))
q(pcall(setmetatable, prot, {}))
print(getmetatable(setmetatable({}, V)) == V)
-- rawset and rawget bypass metamethods
local raw = setmetatable({}, {__index = function() return "meta" end, __newindex = function() error("no") end})
rawset(raw, "k", "v")
print(raw.k, raw.other, rawget(raw, "other"))
-- errors without metamethods
q(pcall(function() return {} + 1 end))
q(pcall(function() return {} < {} end))
q(pcall(function() return {} .. "x" end))
q(pcall(function() local t = {}; return t() end))
q(pcall(function() return -{} end))
-- __tostring used by print
print(setmetatable({}, {__tostring = function() return "custom" end}))
-- metamethods on the right operand
local R = setmetatable({}, {__add = function(x, y) return "radd" end, __concat = function(x, y) return "rcat" end})
print(R + 1, R .. "s")
-- weak tables
local weak = setmetatable({}, {__mode = "k"})
local function fill() for i = 1, 10 do weak[{}] = i end end
fill()
local keep = {}
weak[keep] = "kept"
collectgarbage()
local n = 0
for k, v in pairs(weak) do n = n + 1 end
print("weak keys left", n, weak[keep])
local weakv = setmetatable({}, {__mode = "v"})
weakv[1] = {}; weakv[2] = keep; weakv[3] = "str"
collectgarbage()
print(weakv[1], weakv[2] == keep, weakv[3])
