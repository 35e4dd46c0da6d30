-- Tables: constructors, indexing, keys, traversal.
local t = {1, 2, 3, x = "x", ["y z"] = "yz", [10] = "ten", [1.5] = "f"}
print(t[1], t[2], t[3], t.x, t["y z"], t[10], t[1.5], t[4])
print(t[1.0], t["1"], t[2 / 2])
local u = {[1] = "a", [2] = "b"; "c"}
print(u[1], u[2])
local nested = {{1, 2}, {3, {4, 5}}}
print(nested[1][2], nested[2][2][1], nested[2][2][2])
local e = {}
e[true] = "T"; e[false] = "F"; e[e] = "self"; e[print] = "print"
print(e[true], e[false], e[e], e[print])
e[true] = nil
print(e[true])
local keys = {}
for k, v in pairs({a = 1, b = 2, c = 3, d = 4}) do keys[table.getn(keys) + 1] = k .. "=" .. v end
table.sort(keys)
print(table.concat(keys, ","))
local arr = {}
for i = 1, 100 do arr[i] = i * i end
local sum = 0
for i, v in ipairs(arr) do sum = sum + v end
print(sum, arr[100], arr[101])
local seen = 0
for k, v in pairs(arr) do seen = seen + 1 end
print(seen)
local count = 0
local k, v = next(arr)
while k do count = count + 1; k, v = next(arr, k) end
print(count, next({}))
local t2 = {n = 0}
t2.n = t2.n + 1
t2["n"] = t2["n"] + 1
print(t2.n)
local s = {f = function(self, x) return x * 2 end}
print(s:f(21), s.f(s, 1))
local con = {1, 2, 3, [2] = 20}
print(con[1], con[3])
local trailing = {1, 2, 3,}
local semi = {1; 2; 3}
print(trailing[3], semi[3])
local function f() return 1, 2, 3 end
local mid = {f(), f(), 10}
print(mid[1], mid[2], mid[3], mid[4])
local last = {10, f()}
print(last[1], last[2], last[3], last[4])
local paren = {(f())}
print(paren[1], paren[2])
local big = {}
for i = 1, 1000 do big["k" .. i] = i end
local total = 0
for k, v in pairs(big) do total = total + v end
print(total, big.k500)
for i = 1, 1000, 2 do big["k" .. i] = nil end
total = 0
for k, v in pairs(big) do total = total + v end
print(total)
local neg = {}
neg[-1] = "m1"; neg[0] = "zero"
print(neg[-1], neg[0])
