-- Calls: argument adjustment, multiple results, call syntax forms.
local function args(a, b, c) return a, b, c end
print(args())
print(args(1))
print(args(1, 2, 3, 4, 5))
local function none() end
local function two() return "x", "y" end
print(args(none()))
print(args(two()))
print(args(two(), two()))
print(args(two(), 1))
print((two()))
local t = {two(), two()}
print(t[1], t[2], t[3], t[4])
local a, b, c, d = two(), two()
print(a, b, c, d)
local f = function(s) return "[" .. tostring(s) .. "]" end
print(f"str", f[[long]], f{1}  ~= nil)
local obj = {v = 3}
function obj:get() return self.v end
function obj:chain() return self end
print(obj:chain():chain():get())
print(obj.get{v = 9})
local s = {f = function(self, x) return x end}
print(s:f"arg", s:f{1} ~= nil)
local function sum(a, b, c, d, e, f2, g, h, i, j) return a + b + c + d + e + f2 + g + h + i + j end
print(sum(1, 2, 3, 4, 5, 6, 7, 8, 9, 10))
local function manyret() return 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 end
local all = {manyret()}
print(table.getn(all), all[20])
print(manyret())
local function fwd(f, x) return f(x) end
print(fwd(function(y) return y * 2 end, 21))
local function recret(n) if n == 0 then return end return n, recret(n - 1) end
print(recret(5))
print(type(args), args == args, args ~= none)
local calls = 0
local function side() calls = calls + 1; return calls end
local r = side() + side() * side()
print(r, calls)
print(string.len((string.gsub("abc", "b", "xx"))))
